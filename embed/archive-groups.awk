# archive-groups.awk - splits the payload's entries into the groups of the
# installer's archive, for make-archive.sh.
#
# Input: NUL-terminated records "TYPE SIZE INODE DEVICE CTIME MODE PATH" in
# archive order (RS must be "\0"). Variables: catalogues (the top directory
# when the payload has catalogues, else empty), dir (where the output goes),
# salt (the first line of every manifest).
#
# The entries split into groups; each becomes a tar stream without end
# blocks and a gzip member of its own:
#  - group 0, when the payload has catalogues: the top directory's entry and
#    its i18n subtree, so that the archive begins with them;
#  - then the other entries in order; a group ends after an entry whose name
#    hashes to 0 modulo 256, or once it holds 16 MiB; a regular file of 4 MiB
#    or more is a group of its own. Where groups end thus depends on names
#    and on nearby sizes only: a changed file changes its own group, and
#    rarely the next.
# For group N, "DIR/N.names" lists its names (NUL-separated) and
# "DIR/N.manifest" describes its entries as the file system knows them
# (with the change time and inode, which every change of content or
# metadata renews), so that a member with the same manifest can be reused.
# "DIR/groups" lists the groups in archive order with the newest change
# time among their entries, their number of entries and their file bytes.
BEGIN {
    for (i = 1; i < 256; i++) code[sprintf("%c", i)] = i
    big = 4 * 1048576; full = 16 * 1048576
    group = 1; filled = 0; used = 0
    prefix = catalogues "/i18n/"
}
function add(g, line, name, type, size, ctime,    f) {
    f = dir "/" g ".names"
    if (!(g in newest)) {
        order[++groups] = g
        newest[g] = ctime
        print salt > (dir "/" g ".manifest")
    }
    if (ctime + 0 > newest[g] + 0) newest[g] = ctime
    count[g]++
    bytes[g] += (type == "f") ? size : 0
    printf "%s%c", name, 0 > f
    printf "%s%c", line, 0 > (dir "/" g ".manifest")
}
function close_group() {
    if (used) {
        close(dir "/" group ".names"); close(dir "/" group ".manifest")
        group++; used = 0; filled = 0
    }
}
{
    line = $0
    for (i = 1; i <= 6; i++) { field[i] = line; sub(/ .*/, "", field[i]); line = substr(line, length(field[i]) + 2) }
    name = line; type = field[1]; size = field[2]; ctime = field[5]
    if (catalogues != "" && (name == catalogues || name == catalogues "/i18n" ||
                             substr(name, 1, length(prefix)) == prefix)) {
        add(0, $0, name, type, size, ctime)
        next
    }
    if (type == "f" && size + 0 >= big) {
        close_group()
        add(group, $0, name, type, size, ctime)
        used = 1
        close_group()
        next
    }
    add(group, $0, name, type, size, ctime)
    used = 1
    filled += (type == "f") ? size : 0
    h = 0
    for (i = 1; i <= length(name); i++) h = (h * 31 + code[substr(name, i, 1)]) % 1000003
    if (h % 256 == 0 || filled >= full) close_group()
}
END {
    # Group 0 first; the others were numbered in order.
    if (0 in newest) print 0, newest[0], count[0], bytes[0] > (dir "/groups")
    for (i = 1; i <= groups; i++) {
        g = order[i]
        if (g != 0) print g, newest[g], count[g], bytes[g] > (dir "/groups")
    }
}
