# The one-line faults that bench/mutate.sh makes in a file, by rule, always
# in one order: the lines in turn, and on a line its rules in the order
# below, each left to right. Comment lines, blank lines, and what stands
# in strings, comments and here-documents are left alone.
#   awk -v lang=LANG -v name=NAME -f mutate.awk FILE
# lists them, one a line: NAME, the line's number, the rule, the line
# before and after (trimmed; a tab shown as \t), separated by tabs; with
# -v pick=K it writes FILE with its Kth fault made in it instead (status
# 3 where it has fewer). LANG: cpp, asm, sh, cmake, ld, js or text.
#
# The rules:
#   reverse  a comparison, a conditional jump or a test turned to its
#            opposite (== and !=, < and >=, je and jne, -lt and -ge,
#            -n and -z); a CMake if() turned with NOT
#   loosen   a comparison's bound moved (< and <=, jb and jbe, -lt and -le;
#            loop as loopz or loopnz)
#   andor    && and || (CMake's AND and OR) swapped
#   not      a negation dropped (!x, [ ! ... ], NOT)
#   swap     cmp's two operands swapped, where an ordered jump reads them
#   file     a file test changed (-f and -d; -e, -x and -s as -f)
#   exit     an exit status changed (0 to 1, any other to 0): exit and
#            return in the shell, process.exit in JavaScript
#   true     a shell command's || true (or || :) dropped
#   mode     a file mode changed: chmod's + and -, a permission letter or
#            a CMake permission dropped
#   plus1, minus1, zero   a number moved by one, or set to 0 (in assembly
#            an immediate or a datum, not int's vector, which crashes)
#   drop     a line dropped: a statement (not a declaration, which would
#            not compile), a command, an instruction (its label kept); of a
#            text, a line that the build fills in (@NAME@) or a request of
#            the man page's (a line that starts with a dot): a line of a
#            document's prose is its words, which no test holds one by one

function trim(s) { sub(/^[ \t]+/, "", s); sub(/[ \t\r]+$/, "", s); return s }

function shown(s,    out, k) {
    s = trim(s)
    out = ""
    while ((k = index(s, "\t")) > 0) {
        out = out substr(s, 1, k - 1) "\\t"
        s = substr(s, k + 1)
    }
    return out s
}

function emit(i, rule, new,    key) {
    if (new == line[i])
        return
    key = i SUBSEP new
    if (key in seen)
        return
    seen[key] = 1
    made++
    if (pick == "")
        print name "\t" i "\t" rule "\t" shown(line[i]) "\t" shown(new)
    else if (made == pick + 0) {
        at = i
        repl = new
    }
}

# line i with LEN characters at P replaced by REP
function splice(i, p, len, rep) { return substr(line[i], 1, p - 1) rep substr(line[i], p + len) }

function before(m, p) { return p > 1 ? substr(m, p - 1, 1) : "" }

# ---- numbers

function numval(t,    v, k) {
    if (t ~ /^0[xX]/) {
        v = 0
        for (k = 3; k <= length(t); k++)
            v = v * 16 + index("0123456789abcdef", tolower(substr(t, k, 1))) - 1
        return v
    }
    if (t ~ /^0[0-7]+$/) {
        v = 0
        for (k = 2; k <= length(t); k++)
            v = v * 8 + substr(t, k, 1)
        return v
    }
    return t + 0
}

# V written as T is: hexadecimal to as many digits, octal, or decimal
function numtext(t, v,    s) {
    if (t ~ /^0[xX]/) {
        s = sprintf("%x", v)
        while (length(s) < length(t) - 2)
            s = "0" s
        if (t ~ /[A-F]/)
            s = toupper(s)
        return substr(t, 1, 2) s
    }
    if (t ~ /^0[0-7]+$/)
        return sprintf("0%o", v)
    return sprintf("%d", v)
}

# the number T at P of line i, with SUFFIX after it, moved by one and set to 0
function number(i, p, t, suffix,    v) {
    v = numval(t)
    emit(i, "plus1", splice(i, p, length(t suffix), numtext(t, v + 1) suffix))
    if (v > 0)
        emit(i, "minus1", splice(i, p, length(t suffix), numtext(t, v - 1) suffix))
    if (v != 0)
        emit(i, "zero", splice(i, p, length(t suffix), numtext(t, 0) suffix))
}

# The numbers of m from FROM to TO that stand as words of their own
# (runs of letters, digits, _ and .): decimal, octal or 0x hexadecimal,
# followed by a suffix that SUFFIXES matches. NOBRACKET: none that stands
# alone between [ and ] (an array's size).
function numbers(i, m, from, to, suffixes, nobracket,    j, e, t, d) {
    for (j = from; j <= to; j = e) {
        if (substr(m, j, 1) !~ /[A-Za-z0-9_.]/) {
            e = j + 1
            continue
        }
        e = j
        while (e <= to && substr(m, e, 1) ~ /[A-Za-z0-9_.]/)
            e++
        t = substr(m, j, e - j)
        if (t !~ /^[0-9]/)
            continue
        if (!match(t, /^0[xX][0-9a-fA-F]+/))
            match(t, /^[0-9]+/)
        d = substr(t, 1, RLENGTH)
        if (substr(t, RLENGTH + 1) !~ suffixes)
            continue
        if (nobracket && before(m, j) == "[" && substr(m, e, 1) == "]")
            continue
        number(i, j, d, substr(t, RLENGTH + 1))
    }
}

# ---- C, C++, JavaScript, the linker script and the assembler

# m: line i with its strings as _ and its comments as blanks (the
# assembler's from # or ;); the state (a block comment, a template string)
# carries over lines.
function mask_c(s,    m, j, c, c2) {
    m = ""
    if (q != "`")
        q = ""
    for (j = 1; j <= length(s); j++) {
        c = substr(s, j, 1)
        c2 = substr(s, j, 2)
        if (blk) {
            if (c2 == "*/") {
                blk = 0
                m = m "  "
                j++
            } else
                m = m " "
        } else if (q != "") {
            if (c == "\\") {
                m = m "__"
                j++
            } else {
                if (c == q)
                    q = ""
                m = m "_"
            }
        } else if (lang == "asm" ? c == "#" || c == ";" : c2 == "//" && lang != "ld")
            break
        else if (c2 == "/*") {
            blk = 1
            m = m "  "
            j++
        } else if (c == "\"" || (c == "'" && lang != "ld") || (c == "`" && lang == "js")) {
            q = c
            m = m "_"
        } else
            m = m c
    }
    return m
}

# The comparisons, && and || with a blank on each side, and ! before a
# name or a parenthesis.
function c_operators(i, m,    j, e, op, after) {
    for (j = 1; j <= length(m); j = e) {
        if (index("=!<>&|", substr(m, j, 1)) == 0) {
            e = j + 1
            continue
        }
        e = j
        while (e <= length(m) && index("=!<>&|", substr(m, e, 1)))
            e++
        op = substr(m, j, e - j)
        after = substr(m, e, 1)
        if (before(m, j) == " " && after == " " && (op in opposite)) {
            emit(i, "reverse", splice(i, j, e - j, opposite[op]))
            if (op in looser)
                emit(i, "loosen", splice(i, j, e - j, looser[op]))
        } else if (before(m, j) == " " && after == " " && (op == "&&" || op == "||"))
            emit(i, "andor", splice(i, j, 2, op == "&&" ? "||" : "&&"))
        else if (op == "!" && after ~ /[A-Za-z_(]/)
            emit(i, "not", splice(i, j, 1, ""))
    }
}

# A statement that starts on its line and ends there, and declares nothing.
function c_statement(t, prev) {
    if (t !~ /;$/ || (prev != "" && prev !~ /[;{}:]$/))
        return 0
    if (t ~ /^(return|break|continue)([ ;(]|$)/)
        return 1
    if (t !~ /^([A-Za-z_]|\+\+|--|\*|\()/)
        return 0
    if (lang == "js")
        return t !~ /^(const|let|var|function|async|class|import|export) /
    if (t ~ /^(const|static|constexpr|unsigned|signed|struct|class|enum|union|extern|inline|typedef|using|template|namespace|auto|volatile|register) /)
        return 0
    return t !~ /^[A-Za-z_][A-Za-z0-9_:<>,]*[ *&]+[A-Za-z_][A-Za-z0-9_]* *(=|;|\(|\{|,|\[|$)/
}

function c_line(i, m,    t, p, k) {
    t = trim(m)
    if (t == "" || (lang == "cpp" && t ~ /^#/))
        return
    c_operators(i, m)
    if (lang == "js" && match(m, /process\.exit\([0-9]+\)/)) {
        p = RSTART + 13
        k = RLENGTH - 14
        emit(i, "exit", splice(i, p, k, substr(m, p, k) == "0" ? "1" : "0"))
        m = substr(m, 1, p - 1) substr("__________", 1, k) substr(m, p + k)
    }
    numbers(i, m, 1, length(m), lang == "ld" ? "^[KM]?$" : lang == "js" ? "^$" : "^[uUlL]*$",
            lang == "cpp" && !c_statement(t, ""))
    if (lang == "ld") {
        if (t ~ /;$/ || t ~ /^([A-Z_]+|\*)\(.*\)$/ || t ~ /^[.\/A-Za-z_].*\{.*\}$/)
            emit(i, "drop", "")
    } else if (c_statement(t, lastcode) && trim(line[i]) !~ /^["'`]/) # not "use strict";
        emit(i, "drop", "")
    lastcode = t
}

# ---- GNU assembler, AT&T syntax (masked as C is: mask_c)

# Line i's labels, mnemonic and operands: A_label (the text of the labels),
# A_mn and A_mnp (the mnemonic and where it stands), A_opp (where the
# operands start); A_mn is empty where there is no instruction or
# directive.
function asm_parse(m,    p) {
    p = 1
    while (match(substr(m, p), /^[ \t]*[A-Za-z0-9_.$]+:/))
        p += RLENGTH
    A_label = substr(m, 1, p - 1)
    A_mn = ""
    if (!match(substr(m, p), /^[ \t]*/))
        return
    p += RLENGTH
    if (!match(substr(m, p), /^[A-Za-z.][A-Za-z0-9_.]*/))
        return
    A_mn = substr(m, p, RLENGTH)
    A_mnp = p
    A_opp = p + RLENGTH
}

# Whether an ordered jump, or a set on a condition, reads the flags that
# the cmp on line i leaves, before anything changes them.
function asm_ordered(i,    k, mn) {
    for (k = i + 1; k <= n && k <= i + 6; k++) {
        if (!code[k])
            continue
        asm_parse(masked[k])
        mn = A_mn
        if (mn == "")
            continue
        if (mn ~ /^(je|jne|jz|jnz|sete|setne|setz|setnz)$/)
            continue
        if ((mn in jump) || (mn ~ /^set/ && (substr(mn, 4) in jump)))
            return mn !~ /^(jcxz|jecxz|loop)/
        if (mn ~ /^popf/ || mn !~ /^(mov|push|pop|lea|xchg|nop|cbtw|cwtl|cwtd|cltd|inb|inw|in|outb|outw|out)/)
            return 0
    }
    return 0
}

# line i with the mnemonic OLD at P renamed NEW, its operands where they stood
function renamed(i, p, old, new,    rest, k) {
    rest = substr(line[i], p + length(old))
    if (rest ~ /^[ \t]/) {
        for (k = length(new); k < length(old); k++)
            new = new " "
        for (k = length(old); k < length(new) && rest ~ /^  /; k++)
            rest = substr(rest, 2)
    }
    return substr(line[i], 1, p - 1) new rest
}

function asm_line(i, m,    mn, mnp, opp, label, cond, ops, j, depth, c, start, k, o1, o2, lead, tail) {
    if (trim(m) == "")
        return
    asm_parse(m)
    mn = A_mn
    mnp = A_mnp
    opp = A_opp
    label = A_label
    if (mn == "")
        return
    if (substr(m, opp) ~ /^[ \t]*=/) { # an assignment: its numbers
        numbers(i, m, opp, length(m), "^$", 0)
        return
    }
    if (mn ~ /^\./) {
        if (mn ~ /^\.(byte|word|short|long|int|quad|2byte|4byte|8byte)$/)
            numbers(i, m, opp, length(m), "^$", 0)
        return
    }
    cond = mn
    if (mn ~ /^set/)
        cond = "j" substr(mn, 4)
    if (cond in jump) {
        if (jump[cond] != "")
            emit(i, "reverse", renamed(i, mnp, mn, mn ~ /^set/ ? "set" substr(jump[cond], 2) : jump[cond]))
        if (cond in looser)
            emit(i, "loosen", renamed(i, mnp, mn, mn ~ /^set/ ? "set" substr(looser[cond], 2) : looser[cond]))
    }
    if (mn == "loop") {
        emit(i, "loosen", renamed(i, mnp, mn, "loopz"))
        emit(i, "loosen", renamed(i, mnp, mn, "loopnz"))
    }
    # the operands, split at the commas outside parentheses
    ops = 0
    depth = 0
    start = opp
    for (j = opp; j <= length(m) + 1; j++) {
        c = substr(m, j, 1)
        if (c == "(")
            depth++
        else if (c == ")")
            depth--
        else if ((c == "," && depth == 0) || j > length(m)) {
            ops++
            opf[ops] = start
            opt[ops] = j - 1
            start = j + 1
        }
    }
    if (mn ~ /^cmp[bwl]?$/ && ops == 2) {
        o1 = substr(line[i], opf[1], opt[1] - opf[1] + 1)
        o2 = substr(line[i], opf[2], opt[2] - opf[2] + 1)
        match(o1, /^[ \t]*/)
        lead = substr(o1, 1, RLENGTH)
        match(o2, /[ \t]*$/)
        tail = substr(o2, RSTART)
        o1 = trim(o1)
        o2 = trim(o2)
        if (o1 !~ /^\$/ && o2 !~ /^\$/ && asm_ordered(i))
            emit(i, "swap", substr(line[i], 1, opf[1] - 1) lead o2 ", " o1 tail substr(line[i], opt[2] + 1))
    }
    if (mn != "int")
        for (k = 1; k <= ops; k++)
            if (substr(m, opf[k], opt[k] - opf[k] + 1) ~ /^[ \t]*\$/)
                numbers(i, m, opf[k], opt[k], "^$", 0)
    sub(/[ \t]+$/, "", label)
    emit(i, "drop", substr(line[i], 1, length(label)))
}

# ---- POSIX shell

# m: line i with what stands in quotes as _ and its comment cut off. The
# quotes, and a $( ) inside double quotes, carry over lines: sdepth
# and its stack st (S single, D double, C a command in double quotes, pc
# its open parentheses).
function mask_sh(s,    m, j, c, top) {
    m = ""
    for (j = 1; j <= length(s); j++) {
        c = substr(s, j, 1)
        top = st[sdepth]
        if (sdepth == 0) {
            if (c == "#" && (j == 1 || substr(s, j - 1, 1) ~ /[ \t;(|&]/))
                break
            if (c == "\\") {
                m = m (j == length(s) ? "\\" : "__")
                j++
                continue
            }
            if (c == "'")
                st[++sdepth] = "S"
            else if (c == "\"")
                st[++sdepth] = "D"
            m = m (sdepth ? "_" : c)
            continue
        }
        m = m "_"
        if (top == "S") {
            if (c == "'")
                sdepth--
        } else if (c == "\\") { # the character after it, masked too
            m = m "_"
            j++
        } else if (top == "D") {
            if (c == "\"")
                sdepth--
            else if (substr(s, j, 2) == "$(") {
                st[++sdepth] = "C"
                pc[sdepth] = 0
                m = m "_"
                j++
            }
        } else if (c == "'")
            st[++sdepth] = "S"
        else if (c == "\"")
            st[++sdepth] = "D"
        else if (c == "(")
            pc[sdepth]++
        else if (c == ")") {
            if (pc[sdepth] == 0)
                sdepth--
            else
                pc[sdepth]--
        }
    }
    return m
}

# the words of m: W[k] at WP[k], WN of them
function words(m,    j, e) {
    WN = 0
    for (j = 1; j <= length(m); j = e) {
        if (substr(m, j, 1) ~ /[ \t]/) {
            e = j + 1
            continue
        }
        e = j
        while (e <= length(m) && substr(m, e, 1) !~ /[ \t]/)
            e++
        WN++
        W[WN] = substr(m, j, e - j)
        WP[WN] = j
    }
}

# chmod's symbolic mode, the word W[k]: each + and - turned, each letter
# of a permission of two or more dropped, and each operation after a
# clause's first dropped.
function sh_mode(i, k,    w, p, j, c, first, opstart) {
    w = W[k]
    p = WP[k]
    if (w !~ /^[ugoa]*[-+=][-+=rwxXstugo,]*$/)
        return
    first = 1
    for (j = 1; j <= length(w); j++) {
        c = substr(w, j, 1)
        if (c == ",")
            first = 1
        else if (c == "+" || c == "-" || c == "=") {
            if (c != "=")
                emit(i, "mode", splice(i, p + j - 1, 1, c == "+" ? "-" : "+"))
            opstart = j
            while (j < length(w) && substr(w, j + 1, 1) ~ /[rwxXstugo]/)
                j++
            if (!first)
                emit(i, "mode", splice(i, p + opstart - 1, j - opstart + 1, ""))
            if (j - opstart >= 2)
                for (c = opstart + 1; c <= j; c++)
                    emit(i, "mode", splice(i, p + c - 1, 1, ""))
            first = 0
        }
    }
}

function sh_line(i, m, whole,    k, w, intest, cmdstart, p, e, c, t, nextw) {
    if (trim(m) == "")
        return
    words(m)
    intest = 0
    cmdstart = 1
    for (k = 1; k <= WN; k++) {
        w = W[k]
        if (intest == 1 && w ~ /^\]/) {
            intest = 0
            cmdstart = w ~ /;$/
            continue
        }
        if (intest == 2 && w ~ /^(;|&&|\|\||\||\))/)
            intest = 0
        if (intest) {
            if (w in opposite) {
                emit(i, "reverse", splice(i, WP[k], length(w), opposite[w]))
                if (w in looser)
                    emit(i, "loosen", splice(i, WP[k], length(w), looser[w]))
            } else if (w in filetest)
                emit(i, "file", splice(i, WP[k], length(w), filetest[w]))
            else if (w == "!")
                emit(i, "not", splice(i, WP[k], length(w) + 1, ""))
            if (intest == 2 && w ~ /;$/)
                intest = 0
            continue
        }
        if (cmdstart && (w == "[" || w == "test")) {
            intest = w == "[" ? 1 : 2
            continue
        }
        if (w == "!" && cmdstart) {
            emit(i, "not", splice(i, WP[k], 2, ""))
            continue
        }
        nextw = k < WN ? W[k + 1] : ""
        if (w == "||" && k > 1 && nextw ~ /^(true|:)(;|;;|\))?$/) {
            t = nextw
            sub(/[;)]+$/, "", t)
            emit(i, "true", substr(line[i], 1, WP[k - 1] + length(W[k - 1]) - 1) substr(line[i], WP[k + 1] + length(t)))
        } else if (w == "&&" || w == "||")
            emit(i, "andor", splice(i, WP[k], 2, w == "&&" ? "||" : "&&"))
        if ((w == "exit" || w == "return") && nextw ~ /^[0-9]+(;|\)|$)/) {
            t = nextw
            sub(/[;)]$/, "", t)
            emit(i, "exit", splice(i, WP[k + 1], length(t), t == "0" ? "1" : "0"))
            skipnum[WP[k + 1]] = 1
        }
        if (w == "chmod") {
            for (p = k + 1; p <= WN && W[p] ~ /^-/; p++)
                ;
            if (p <= WN)
                sh_mode(i, p)
        }
        cmdstart = w ~ /^(if|then|else|elif|while|until|do|!|&&|\|\||\||\{|\(|.*;)$/ || w ~ /\)$/
    }
    # numbers standing alone: not a file descriptor, a parameter or an option
    for (p = 1; p <= length(m); p = e) {
        if (substr(m, p, 1) !~ /[0-9]/) {
            e = p + 1
            continue
        }
        e = p
        while (e <= length(m) && substr(m, e, 1) ~ /[0-9]/)
            e++
        c = before(m, p)
        if ((c == "" || index(" \t=(,|*/%+", c)) && index(" \t);,|*/%+", substr(m, e, 1) == "" ? " " : substr(m, e, 1)) \
            && !(p in skipnum))
            number(i, p, substr(m, p, e - p), "")
    }
    delete skipnum
    if (whole && sh_command(m))
        emit(i, "drop", "")
}

# Whether line i is the one command of a body (after then, do, else or {,
# before fi, done, else, elif or }): the shell takes no empty body.
function sh_alone(i, prev,    k, t) {
    if (prev !~ /(^|[ ;])(then|do|else)$/ && prev !~ /\{$/)
        return 0
    for (k = i + 1; k <= n; k++) {
        t = trim(line[k])
        if (t != "" && t !~ /^#/)
            return t ~ /^(fi|done|else|elif|\})([ ;]|$)/
    }
    return 0
}

# A whole command on one line, that neither opens nor closes a compound one.
function sh_command(m,    t) {
    t = trim(m)
    if (t ~ /(\\|\||&&|\{|\(|;;)$/ || t ~ /(^|[ ;])(do|then|in|else)$/)
        return 0
    if (t ~ /^(then|fi|do|done|else|elif|esac|case|if|while|until|for|\}|\{|\)|;;)([ ;]|$)/)
        return 0
    if (t ~ /^[^ ()]*\)/ || t ~ /^[A-Za-z_][A-Za-z0-9_]* *\(\)/)
        return 0
    # as many parentheses and braces open as close
    return gsub(/\(/, "(", t) == gsub(/\)/, ")", t) && gsub(/\{/, "{", t) == gsub(/\}/, "}", t)
}

# ---- CMake

# m: line i with its strings as _ and its comment cut off; a string carries
# over lines (q).
function mask_cmake(s,    m, j, c) {
    m = ""
    for (j = 1; j <= length(s); j++) {
        c = substr(s, j, 1)
        if (q != "") {
            if (c == "\\") {
                m = m "__"
                j++
                continue
            }
            if (c == "\"")
                q = ""
            m = m "_"
        } else if (c == "#")
            break
        else if (c == "\"") {
            q = c
            m = m "_"
        } else
            m = m c
    }
    return m
}

function cmake_line(i, m, startdepth,    t, k, w, p, e, c, open, closing, cond, cond_text) {
    t = trim(m)
    if (t == "")
        return
    words(m)
    cond = startdepth == 0 && match(m, /^[ \t]*(if|elseif|while)\(/)
    if (cond) {
        open = RSTART + RLENGTH - 1
        closing = cmake_close(m, open)
        if (closing && substr(m, open + 1, 4) != "NOT ") {
            cond_text = substr(line[i], open + 1, closing - open - 1)
            emit(i, "reverse", splice(i, open + 1, closing - open - 1,
                                      cond_text ~ / / ? "NOT (" cond_text ")" : "NOT " cond_text))
        }
    }
    for (k = 1; k <= WN; k++) {
        w = W[k]
        p = WP[k]
        sub(/^.*\(/, "", w)
        p += length(W[k]) - length(w)
        sub(/\)+$/, "", w)
        if (cond && w == "NOT")
            emit(i, "not", splice(i, p, 4, ""))
        else if (cond && (w == "AND" || w == "OR"))
            emit(i, "andor", splice(i, p, length(w), w == "AND" ? "OR" : "AND"))
        else if (cond && w ~ /^(VERSION_|STR)?(LESS|GREATER)(_EQUAL)?$/)
            emit(i, "loosen", splice(i, p, length(w), w ~ /_EQUAL$/ ? substr(w, 1, length(w) - 6) : w "_EQUAL"))
        else if (w ~ /^(OWNER|GROUP|WORLD)_(READ|WRITE|EXECUTE)$|^SET[UG]ID$/)
            emit(i, "mode", substr(line[i], 1, p - 1) substr(line[i], p + length(w) + (substr(m, p + length(w), 1) == " ")))
        else if (w == "chmod" && k < WN) {
            for (c = k + 1; c < WN && W[c] ~ /^-/; c++)
                ;
            sh_mode(i, c)
        }
    }
    # numbers standing alone as words
    for (p = 1; p <= length(m); p = e) {
        if (substr(m, p, 1) !~ /[0-9]/) {
            e = p + 1
            continue
        }
        e = p
        while (e <= length(m) && substr(m, e, 1) ~ /[0-9]/)
            e++
        c = before(m, p)
        if ((c == "" || index(" \t(", c)) && index(" \t)", substr(m, e, 1) == "" ? " " : substr(m, e, 1)))
            number(i, p, substr(m, p, e - p), "")
    }
    if (startdepth == 0 && match(t, /^[A-Za-z_][A-Za-z0-9_]*\(/) && cmake_close(t, RLENGTH) == length(t) &&
        t !~ /^(if|elseif|else|endif|foreach|endforeach|while|endwhile|function|endfunction|macro|endmacro|block|endblock|cmake_minimum_required|project)\(/)
        emit(i, "drop", "")
}

# where the parenthesis at OPEN in m closes (0: not on this line)
function cmake_close(m, open,    j, depth, c) {
    depth = 0
    for (j = open; j <= length(m); j++) {
        c = substr(m, j, 1)
        if (c == "(")
            depth++
        else if (c == ")" && --depth == 0)
            return j
    }
    return 0
}

# ---- the tables

BEGIN {
    if (lang ~ /^(cpp|js|ld)$/) {
        opposite["=="] = "!="; opposite["!="] = "=="
        opposite["<"] = ">="; opposite[">="] = "<"; opposite[">"] = "<="; opposite["<="] = ">"
        looser["<"] = "<="; looser["<="] = "<"; looser[">"] = ">="; looser[">="] = ">"
        if (lang == "js") {
            opposite["==="] = "!=="; opposite["!=="] = "==="
        }
    } else if (lang == "sh") {
        opposite["-eq"] = "-ne"; opposite["-ne"] = "-eq"; opposite["="] = "!="; opposite["!="] = "="
        opposite["-lt"] = "-ge"; opposite["-ge"] = "-lt"; opposite["-gt"] = "-le"; opposite["-le"] = "-gt"
        opposite["-n"] = "-z"; opposite["-z"] = "-n"
        looser["-lt"] = "-le"; looser["-le"] = "-lt"; looser["-gt"] = "-ge"; looser["-ge"] = "-gt"
        filetest["-f"] = "-d"; filetest["-d"] = "-f"; filetest["-e"] = "-f"; filetest["-x"] = "-f"; filetest["-s"] = "-f"
    } else if (lang == "asm") {
        split("je jne jz jnz jb jae jnae jnb jc jnc ja jbe jnbe jna jl jge jnge jnl jg jle jnle jng js jns jo jno jp jnp jpe jpo", pairs, " ")
        for (k = 1; k < 30; k += 2) {
            jump[pairs[k]] = pairs[k + 1]
            jump[pairs[k + 1]] = pairs[k]
        }
        jump["loopz"] = "loopnz"; jump["loopnz"] = "loopz"; jump["loope"] = "loopne"; jump["loopne"] = "loope"
        jump["jcxz"] = ""; jump["jecxz"] = ""
        looser["jb"] = "jbe"; looser["jbe"] = "jb"; looser["ja"] = "jae"; looser["jae"] = "ja"
        looser["jl"] = "jle"; looser["jle"] = "jl"; looser["jg"] = "jge"; looser["jge"] = "jg"
        looser["loopz"] = "loop"; looser["loopnz"] = "loop"; looser["loope"] = "loop"; looser["loopne"] = "loop"
    } else if (lang !~ /^(text|cmake)$/) {
        print "mutate.awk: no such language: " lang > "/dev/stderr"
        exit 2
    }
}

{ line[NR] = $0 }

END {
    if (lang !~ /^(cpp|js|ld|sh|asm|cmake|text)$/)
        exit 2
    n = NR
    heredoc = ""
    depth = 0
    for (i = 1; i <= n; i++) {
        s = line[i]
        if (lang == "text") {
            if ((s ~ /@[A-Za-z_]+@/ || s ~ /^\./) && s !~ /^\.\\"/)
                emit(i, "drop", "")
        } else if (lang == "sh") {
            if (heredoc != "") {
                t = s
                if (heredoc_tabs)
                    sub(/^\t+/, "", t)
                if (t == heredoc)
                    heredoc = ""
                continue
            }
            startdepth = sdepth
            m = mask_sh(s)
            # a here-document's body is left alone (<<WORD, <<-WORD, <<'WORD'),
            # and so is the line that starts it, whose loss would run it
            opens = sdepth == 0 && match(m, /<<-?[ \t]*[_A-Za-z]/) && substr(m, 1, RSTART) !~ /\$\(\(/
            here_p = RSTART
            sh_line(i, m, startdepth == 0 && sdepth == 0 && !lastcont && !opens && !sh_alone(i, lastsh))
            if (trim(m) != "") {
                lastcont = trim(m) ~ /(\\|\||&&)$/
                lastsh = trim(m)
            }
            if (opens) {
                match(substr(s, here_p), /^<<-?[ \t]*['"]?[A-Za-z_][A-Za-z0-9_]*/)
                heredoc = substr(s, here_p, RLENGTH)
                heredoc_tabs = heredoc ~ /^<<-/
                sub(/^<<-?[ \t]*['"]?/, "", heredoc)
            }
        } else if (lang == "cmake") {
            m = mask_cmake(s)
            cmake_line(i, m, depth)
            for (j = 1; j <= length(m); j++) {
                c = substr(m, j, 1)
                if (c == "(")
                    depth++
                else if (c == ")" && depth > 0)
                    depth--
            }
        } else if (lang == "asm") {
            masked[i] = mask_c(s)
            code[i] = trim(masked[i]) != ""
        } else {
            m = mask_c(s)
            if (trim(m) != "")
                c_line(i, m)
        }
    }
    if (lang == "asm")
        for (i = 1; i <= n; i++)
            if (code[i])
                asm_line(i, masked[i])
    if (pick != "") {
        if (at == "")
            exit 3
        for (i = 1; i <= n; i++)
            print (i == at ? repl : line[i])
    }
}
