# cmake -DCOM=NAME.COM [-DBUDGET=BYTES] -P budget.cmake
# Fails, and removes the image so that the next build links it again, when
# it is larger than BUDGET bytes.
file(SIZE ${COM} size)
if(BUDGET AND size GREATER BUDGET)
  file(REMOVE ${COM})
  math(EXPR over "${size} - ${BUDGET}")
  message(FATAL_ERROR "${COM} is ${size} bytes, ${over} over its budget of ${BUDGET}")
endif()
