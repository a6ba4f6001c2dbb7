// The "MENU" entries of the notices for an exercise file the game does not play: a
// spreadsheet's export, and the names of the signs the fonts do not have. The game's and the
// menus' message files of the tests both hold them; two names are shorter than the program's,
// so that the notice's line fits the tests' screen in the tests' font of 8 pixels a letter.
#pragma once

#include <string>

namespace zefotest {

inline std::string ExerciseNoticeMessages() {
    return "130:Foglio di calcolo:\r\n131:Salvalo come testo, una parola per riga.\r\n"
           "132:virgolette\r\n133:virgoletta\r\n134:lineetta\r\n135:trattino\r\n"
           "136:puntini\r\n137:simbolo dell'euro\r\n138:apostrofo\r\n"
           "139:punto elenco\r\n140:spazio largo\r\n141:spazio invisibile\r\n"
           "142:simbolo di marchio\r\n143:freccia\r\n144:carattere nullo\r\n"
           "145:controllo\r\n146:accento\r\n";
}

} // namespace zefotest
