# Usage: cmake -DIN=file -DOUT=file -P WrnEmbedBytes.cmake
# Writes IN's bytes as a C array's initialiser list ("0x00,0x01,..."), sixteen to a line, for an #include.
file(READ "${IN}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REPEAT "0x..," 16 line)
string(REGEX REPLACE "(${line})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUT}.tmp" "${bytes}\n")
file(RENAME "${OUT}.tmp" "${OUT}")
