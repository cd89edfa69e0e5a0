# Sourced by run.sh and test.sh before they change folder: each DATEWARD_
# variable that names a folder relative to where they were started is made
# absolute, so that it still names that folder afterwards.
for variable in $(env | sed -n 's/^\(DATEWARD_[A-Z0-9_]*\)=.*/\1/p'); do
    eval "value=\${$variable}"
    case $value in
        /*|'') ;;
        *) if [ -d "$value" ]; then
               eval "$variable=\$(cd \"\$value\" && pwd)"
               export "$variable"
           fi ;;
    esac
done
