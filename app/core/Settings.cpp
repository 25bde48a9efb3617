/*
 * Turns INI text into the program's numbers and booleans, and keeps reads and writes from touching
 * the file when nothing would change. ParseWholeNumber checks the text itself before handing it to
 * strtod, so only plain decimal forms are converted, and ParseBoolean falls back on it.
 * IniSectionReader reads one section once through the engine and splits it into lines. ReadIniText
 * and WriteIniText consult that reader first, and call the engine only when the key is missing or
 * holds something else. SettingNotSavedMessage builds the text shown after a failed write from the
 * engine's own check of the file.
 */
#include "app/core/Settings.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <tovcore/IniFiles.h>
#include <tovcore/clsTovcore.h>

#include "platform/paths.h"
#include "platform/text.h"

namespace quillet {

std::optional<std::int32_t> ParseWholeNumber(const std::string& text) {
    const std::string trimmed(platform::Trim(text));
    if (trimmed.empty()) return std::nullopt;
    // Decimal digits with an optional sign and fraction only: no hex, no exponent, no "inf".
    std::size_t i = (trimmed[0] == '-' || trimmed[0] == '+') ? 1 : 0;
    // At least one digit must be seen, and a second '.' falls to the reject branch, so "1.2.3"
    // gives nothing; a sign alone, "+" or "-.", has no digit and fails the check below.
    bool digits = false, point = false;
    for (; i < trimmed.size(); ++i) {
        const char c = trimmed[i];
        if (c >= '0' && c <= '9') {
            digits = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (!digits) return std::nullopt;
    // errno is cleared first because strtod only sets it on failure, and a value left over from an
    // earlier call would otherwise reject a good number.
    errno = 0;
    const double value = std::strtod(trimmed.c_str(), nullptr);
    if (errno == ERANGE) return std::nullopt;
    // nearbyint rounds in the current rounding mode, which by default is half to even: "12.5"
    // gives 12, "13.5" gives 14, and "-2.5" gives -2.
    const double rounded = std::nearbyint(value);
    // The range is checked on the rounded value, so "2147483647.4" rounds to 2147483647 and
    // passes, while "2147483647.5" rounds to 2147483648 and gives nothing.
    if (rounded < std::numeric_limits<std::int32_t>::min() || rounded > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(rounded);
}

std::optional<bool> ParseBoolean(const std::string& text) {
    const std::string trimmed(platform::Trim(text));
    if (platform::IEquals(trimmed, "True")) return true;
    if (platform::IEquals(trimmed, "False")) return false;
    // Any whole number counts: "0" is false, "2" is true, "0.6" rounds to 1 and is true, and "0.4"
    // rounds to 0 and is false.
    if (const auto n = ParseWholeNumber(trimmed)) return *n != 0;
    return std::nullopt;
}

IniSectionReader::IniSectionReader(const std::string& iniFile, const std::string& section) {
    // A missing file leaves found_ false and lines_ empty, so every Value is empty and the engine
    // is never called.
    if (!platform::IsRegularFile(iniFile)) return;
    std::string body;
    found_ = tovcore::Global().GetIniSection(section, body, iniFile);
    std::size_t start = 0;
    // A body that ends in "\r\n" yields a last empty line, because start then equals body.size();
    // an empty body gives one empty line, and the loop ends once start passes the size.
    while (found_ && start <= body.size()) {
        std::size_t end = body.find("\r\n", start);
        if (end == std::string::npos) end = body.size();
        lines_.push_back(body.substr(start, end - start));
        start = end + 2;
    }
}

std::optional<std::string> IniSectionReader::Value(const std::string& key) const {
    const std::string pattern = key + "=";
    for (const std::string& line : lines_) {
        // A line that holds key= anywhere matches, with letter case ignored; the first such line
        // wins, and its text after the match, trimmed, is the value.
        const std::size_t at = platform::IFindUtf8(line, pattern);
        if (at != std::string::npos) return std::string(platform::Trim(std::string_view(line).substr(at + pattern.size())));
    }
    return std::nullopt;
}

std::string ReadIniText(const std::string& section, const std::string& key, const std::string& def,
                        const std::string& iniFile) {
    // A held value that is not empty returns without an engine call. A missing or empty key with
    // an empty default returns "" and writes nothing; otherwise the engine reads the key, writing
    // the default when the key is missing.
    const std::optional<std::string> held = IniSectionReader(iniFile, section).Value(key);
    if (held && !held->empty()) return *held;
    if (def.empty()) return "";
    return tovcore::Global().GetIniString(section, key, def, iniFile);
}

std::int32_t ReadIniNumber(const std::string& section, const std::string& key, std::int32_t def,
                           const std::string& iniFile) {
    // The default goes in as text, so a missing key is written as that number; text held in the
    // file that does not parse, such as "abc", yields def.
    return ParseWholeNumber(ReadIniText(section, key, std::to_string(def), iniFile)).value_or(def);
}

bool ReadIniBool(const std::string& section, const std::string& key, bool def, const std::string& iniFile) {
    return ParseBoolean(ReadIniText(section, key, def ? "True" : "False", iniFile)).value_or(def);
}

bool WriteIniText(const std::string& section, const std::string& key, const std::string& value,
                  const std::string& iniFile) {
    const IniSectionReader held(iniFile, section);
    const std::optional<std::string> now = held.Value(key);
    // The write is skipped when the section exists and already holds the value; a key absent from
    // a found section counts as holding "", so writing "" there changes nothing. A missing section
    // always reaches the engine.
    if (held.Found() && (now ? *now == value : value.empty())) return true;
    return tovcore::Global().WriteIniString(section, key, value, iniFile);
}

bool WriteIniBool(const std::string& section, const std::string& key, bool value, const std::string& iniFile) {
    return WriteIniText(section, key, value ? "True" : "False", iniFile);
}

bool WriteIniNumber(const std::string& section, const std::string& key, std::int64_t value, const std::string& iniFile) {
    return WriteIniText(section, key, std::to_string(value), iniFile);
}

std::string SettingNotSavedMessage(const std::string& what, const std::string& iniFile, const std::string& after) {
    const tovcore::IniFileState state = tovcore::CheckIniFile(iniFile);
    std::string why = tovcore::IniFileStateText(state);
    // An empty state text means the check found nothing to report, so the reason comes from a
    // trial write instead, cut down to the system's words.
    if (why.empty()) why = "could not be written (" + SystemReason(tovcore::IniWriteFailure(iniFile)) + ")";
    return what + " could not be saved: the settings file " + iniFile + " " + why + "." + after;
}

std::string SystemReason(const std::string& why) {
    // The library's reasons end in the system's own words, after the file they concern.
    const std::size_t colon = why.rfind(": ");
    // rfind takes the last ": ", so a path that contains ": " earlier stays out of the result;
    // with none at all, the whole reason is kept.
    return colon == std::string::npos ? why : why.substr(colon + 2);
}

}  // namespace quillet
