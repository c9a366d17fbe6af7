#pragma once
// Language files and the start-up choice of language and date format.
//
// A language file is a text file (UTF-16LE or UTF-8 with byte-order mark,
// else UTF-8 or Windows-1252 line by line) of key=value lines; only the keys
// "item" and "utf8" (any case) count, every other line is ignored.
// - "utf8=<n>" with n > 0 switches UTF-8 mode on for the following lines.
// - "item=<columns>" carries one entry; its columns are split at TAB in UTF-8
//   mode and at "#" otherwise. "\n" and "\t" in a column become a line feed
//   and a tab; in UTF-8 mode "&#<decimal>;" becomes that character.
// A name whose code between the last "_" and the last "." is "de" (such as
// "lang_pelmo9_de.ini") stands for a family of per-language files, one per
// language code, read in UTF-8 mode with the columns German, translation.
// Any other name is one all-language file whose columns are the seven
// languages in index order. CLanguageTable::LoadFile (text_lookup.h) reads
// them: a bad line is skipped, a file never stops the program.

#include <string>

namespace foundation {

// Reads the language and date format from the application's profile (asking
// the locale when they were never chosen, and storing that choice), makes
// them g_nLanguage and g_nDateFormat and loads the language file `fileName`
// for any language but German. A language file that cannot be loaded leaves
// the program German while the profile keeps the choice. True when language
// or date format changed.
bool LoadLanguageSettings(const std::string& fileName);

// The registry key whose values "Language" and "DateFormat" hold the choice
// (platform/registry.h); by default the program's own product key.
void SetLanguageProfileKey(const std::string& keyPath);
const std::string& GetLanguageProfileKey();

// The language file read for `fileName` and language `language`: a name of a
// per-language family ("_de" before its extension) gets the code of
// `language` (GetLanguageCode); any other name stays.
std::string LanguageFileNameFor(const std::string& fileName, int language);

// The path of the language file that LoadFile reads for `fileName` and
// `language`: the name of LanguageFileNameFor, else the same with the
// language's ISO code ("lang_x_en.ini" for "lang_x_com.ini"); a relative
// name in the program folder, never in the current folder. Empty when there
// is none.
std::string FindLanguageFile(const std::string& fileName, int language);

}  // namespace foundation
