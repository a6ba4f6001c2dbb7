// Exercise files as teachers make them, with the four words that the game plays and the editor
// shows for each: lines longer than a word, files mixed from several editors, Windows files
// and the curly apostrophes of word processors.
#pragma once

#include <string>
#include <vector>

#include "support/other_editors.h"

namespace zefotest {

// One case: What names it in failure messages, Bytes is the file exactly as saved, and Words holds
// the words expected from it.
struct TeacherFile {
    const char* What;
    std::string Bytes;
    std::vector<std::string> Words; // in the file's order: three other answers, the word to find
};

// The expected words are in Latin-1 whatever the file's encoding: UTF-8 and UTF-16 letters come
// out as single bytes such as \xE0, and curly apostrophes come out as a straight one. The cut
// counts decoded characters, so 14 b's and two UTF-8 è's give 14 b's and one è. A cut that lands
// on a blank drops it: "arcobalenoblu\xE8 x" keeps its first 14 characters, while "arcobaleno
// blu\xE8 scuro" keeps 15 with its inner blank.
inline std::vector<TeacherFile> TeacherFiles() {
    // Lines longer than 15 characters are expected cut to their first 15, so a line of 100 x's
    // yields x15 and the 16-letter line loses its p.
    const std::string x100(100, 'x'), y100(100, 'y'), z100(100, 'z');
    const std::string x15(15, 'x'), y15(15, 'y'), z15(15, 'z');
    // Line ends may be CRLF, LF or mixed within one file, and none of them shows in the expected
    // words; commas and quotes stay as written.
    return {
        {"three lines of 100 letters, then the word to find",
         x100 + "\r\n" + y100 + "\r\n" + z100 + "\r\nfine\r\n",
         {x15, y15, z15, "fine"}},
        {"lines of 16, 100 and 255 letters, then the word to find",
         "abcdefghijklmnop\r\n" + x100 + "\r\n" + std::string(255, 'y') + "\r\nfine\r\n",
         {"abcdefghijklmno", x15, y15, "fine"}},
        {"lines of 300 letters, the word to find too",
         std::string(300, 'x') + "\n" + std::string(300, 'y') + "\n" + std::string(300, 'z') +
             "\n" + std::string(300, 'w') + "\n",
         {x15, y15, z15, std::string(15, 'w')}},
        {"a long word cut before a blank",
         "cane\ngatto\ntopo\narcobaleno blu\xE8 scuro\n",
         {"cane", "gatto", "topo", "arcobaleno blu\xE8"}},
        {"a word cut at a blank keeps none at its end",
         "cane\ngatto\ntopo\narcobalenoblu\xE8 x\n",
         {"cane", "gatto", "topo", "arcobalenoblu\xE8"}},
        {"the game's editor's Latin-1 and a line added in UTF-8 by echo",
         "cane\r\nperch\xE9\r\ncaff\xE8\r\ncitt\xC3\xA0\n",
         {"cane", "perch\xE9", "caff\xE8", "citt\xE0"}},
        {"UTF-8 and a line added in Latin-1",
         "citt\xC3\xA0\nperch\xC3\xA9\ncaff\xE8\r\nper\xC3\xB2\n",
         {"citt\xE0", "perch\xE9", "caff\xE8", "per\xF2"}},
        {"long lines in both encodings of one file",
         std::string(20, 'a') + "\xE0\n" + std::string(14, 'b') + "\xC3\xA8\xC3\xA8\n" +
             std::string(30, 'c') + "\xC3\xA0\n" + std::string(14, 'd') + "\xF9\xF9\n",
         {std::string(15, 'a'), std::string(14, 'b') + "\xE8", std::string(15, 'c'),
          std::string(14, 'd') + "\xF9"}},
        {"Windows' ANSI (Windows-1252) with its curly apostrophes",
         "l\x92"
         "ape\r\nun\x92oca\r\n\x91na\r\npo\x92 di citt\xE0\r\n",
         {"l'ape", "un'oca", "'na", "po' di citt\xE0"}},
        {"UTF-8 from a word processor with its curly apostrophes",
         "l\xE2\x80\x99"
         "ape\nun\xE2\x80\x99oca\n\xE2\x80\x98na\npo\xCA\xBC di citt\xC3\xA0\n",
         {"l'ape", "un'oca", "'na", "po' di citt\xE0"}},
        {"UTF-16 with curly apostrophes, as Notepad saves Unicode",
         Utf16(u"l\u2019ape\r\nun\u2019oca\r\n\u2018na\r\npo\u2019 di citt\u00E0\r\n", false),
         {"l'ape", "un'oca", "'na", "po' di citt\xE0"}},
        {"straight apostrophes, as they stand",
         "l'ape\nun'oca\n'na\npo' di citt\xE0\n",
         {"l'ape", "un'oca", "'na", "po' di citt\xE0"}},
        // No spreadsheet's export, though commas and quotes stand in them.
        {"words with a comma and a blank, a word in quotes, a decimal comma",
         "s\xEC, grazie\r\nno, grazie\r\n\"ciao\"\r\n2,5\r\n",
         {"s\xEC, grazie", "no, grazie", "\"ciao\"", "2,5"}},
        {"a comma without a blank in one line only",
         "uno,due\ntre\nquattro\ncinque\n",
         {"uno,due", "tre", "quattro", "cinque"}},
    };
}

} // namespace zefotest
