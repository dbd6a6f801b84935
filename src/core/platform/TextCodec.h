// Conversion between the Windows Cyrillic code page (windows-1251), in which every description,
// command and registry name of a disc is written, and the UTF-8 / QString world of the desktop.
// This is the one place where that conversion happens.
#pragma once

#include <QString>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace discmenu {

// Every byte has a meaning in windows-1251 (0x98, unassigned there, maps to U+0098 so that any
// byte string survives a round trip).
std::string Utf8FromCp1251(std::string_view cp1251);
QString QStringFromCp1251(std::string_view cp1251);

// Characters that windows-1251 cannot hold make the conversion fail; badIndex then receives the
// index (in code points of the input) of the first of them.
std::optional<std::string> Cp1251FromUtf8(std::string_view utf8, std::size_t* badIndex = nullptr);
std::optional<std::string> Cp1251FromQString(const QString& text, std::size_t* badIndex = nullptr);
// Lossy form for texts that are only displayed or compared: unrepresentable characters become '?'.
std::string Cp1251FromQStringLossy(const QString& text);

// Case rules of the description grammar: only A-Z / a-z change.
char AsciiLower(char c);
char AsciiUpper(char c);
void AsciiLowerInPlace(std::string& text);
std::string AsciiLowered(std::string_view text);
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);

// The first character upper-cased by the locale's rules for windows-1251 (Cyrillic included).
std::string UpperFirstLocale(std::string_view cp1251);

}  // namespace discmenu

namespace discmenu {
// A windows-1251 copy of a UTF-8 text written in this program's source (messages, fixed names).
// Those texts are all representable; anything else would show as '?'.
std::string Cp1251Text(std::string_view utf8);
}  // namespace discmenu
