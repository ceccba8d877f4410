# Reads `tmux capture-pane -p -e` of the Windows player's pane, with every
# half block already replaced by "H", and prints "ok" when the pane shows the
# flight's picture: 50 rows of exactly 80 half blocks, much of it the blue
# clear colour, and the white and black overlay triangles in the upper-left
# corner. Otherwise it prints what is still missing. With -v sceneShown=1
# the blue is not required: later in the flight the scene fills the screen.
function apply(params,    p, count, i, code) {
    count = split(params, p, ";")
    if (count == 0) { fg = "d"; bg = "d"; return }
    for (i = 1; i <= count; i++) {
        code = p[i] + 0
        if (code == 0) { fg = "d"; bg = "d" }
        else if ((code >= 30 && code <= 37) || (code >= 90 && code <= 97)) fg = code
        else if (code == 39) fg = "d"
        else if ((code >= 40 && code <= 47) || (code >= 100 && code <= 107)) bg = code
        else if (code == 49) bg = "d"
        else if (code == 38 || code == 48) {
            # 256-colour and direct colours: the 16 console colours never
            # need them, so they are kept as "other".
            if (p[i + 1] == 5) { if (code == 38) fg = "x"; else bg = "x"; i += 2 }
            else if (p[i + 1] == 2) { if (code == 38) fg = "x"; else bg = "x"; i += 4 }
        }
    }
}
BEGIN { fg = "d"; bg = "d"; row = 0; fullRows = 0; blueCells = 0; whiteCorner = 0; blackCorner = 0 }
{
    line = $0; cells = 0; others = 0
    while (length(line) > 0) {
        if (substr(line, 1, 1) == "\033") {
            if (match(line, "^\033\\[[0-9;]*m")) {
                apply(substr(line, 3, RLENGTH - 3))
                line = substr(line, RLENGTH + 1)
            } else {
                line = substr(line, 2)
            }
            continue
        }
        c = substr(line, 1, 1); line = substr(line, 2)
        if (c != "H") { others++; continue }
        if (fg == 94 && bg == 104) blueCells++
        if (row < 13 && cells < 20) {
            if (fg == 97 || bg == 107) whiteCorner = 1
            if (fg == 30 || bg == 40) blackCorner = 1
        }
        cells++
    }
    if (row < 50 && cells == 80 && others == 0) fullRows++
    row++
}
END {
    missing = ""
    if (fullRows < 50) missing = missing " only " fullRows " of 50 rows hold 80 half blocks;"
    if (!sceneShown && blueCells < 400) missing = missing " only " blueCells " cells in the blue clear colour;"
    if (!whiteCorner) missing = missing " no white overlay triangle;"
    if (!blackCorner) missing = missing " no black overlay triangle;"
    print (missing == "" ? "ok" : "missing:" missing)
}
