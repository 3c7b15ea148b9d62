# SPDX-License-Identifier: MIT
# The package lists the project keeps in two places: the relation fields of debian/control and
# the install command of the README's "From source" section. Source it; each function prints one
# package name a line.

# control_packages CONTROL FIELD: the packages a relation field names, without their versions or
# architectures, the first of each set of alternatives, and no substitution variables.
control_packages() {
  awk -v field="$2" '
    index($0, field ":") == 1 { collecting = 1; $0 = substr($0, length(field) + 2) }
    collecting && /^[^ \t]/ && index($0, field ":") != 1 { exit }
    collecting { text = text " " $0 }
    END {
      count = split(text, relations, ",")
      for (i = 1; i <= count; i++) {
        name = relations[i]
        sub(/\|.*/, "", name)
        gsub(/\([^)]*\)|\[[^]]*\]|<[^>]*>/, "", name)
        gsub(/[ \t]/, "", name)
        if (name != "" && name !~ /^\$\{/) print name
      }
    }' "$1"
}

# readme_source_packages README: the packages of the apt-get install command under "From source".
readme_source_packages() {
  awk '
    /^### From source/ { section = 1; next }
    section && /^##/ { exit }
    section && /apt-get install/ { collecting = 1; sub(/.*apt-get install/, "") }
    collecting {
      more = sub(/\\$/, "")
      for (i = 1; i <= NF; i++) if ($i !~ /^-/) print $i
      if (!more) exit
    }' "$1"
}
