/*
 * Builds the plain text and the colour and bold runs of the module, form, class and API definition
 * reports, each into its own ReportBox. A ReportBuilder collects UTF-8 text while counting
 * characters, so every ReportFormatRun it records gives its start and length in characters rather
 * than bytes. MoveTo then hands the text and runs to a box and empties the builder. Each Create
 * function clears its box, writes a bold header and formats its list from the last entry to the
 * first. When Cancel stops it, it ends with a red notice. CreateDefinitionReports makes the four
 * reports in turn and marks every report after a stopped one as stopped.
 */
#include "reports/definition_reports.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/text.h"

namespace reports {

using engine::clsDefinitions;

namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr double kStatusSeconds = 0.1;  // least time between two status lines
constexpr double kYieldSeconds = 0.03;  // least time between two services of the event loop
// Initial value of the previous top-level name: no declared name begins with it.
constexpr std::string_view kNoTopLevelName = "@#@$@$#@$#@$#";
constexpr std::string_view kIncompleteLine = "*** This report is incomplete: it was stopped by Cancel. ***";

// Text from the user's files (Windows-1252) and names that may be native paths (UTF-8).
std::string FromSource(std::string_view bytes) { return platform::Cp1252ToUtf8(bytes); }
// DecodeOwnText keeps valid UTF-8 as it is and reads anything else as Windows-1252, so a load
// folder or project name that is a native path shows correctly either way.
std::string FromName(std::string_view bytes) { return platform::DecodeOwnText(bytes); }

// The first `width` characters of `text`, padded with `fill` to `width`.
std::string Fit(std::string_view text, int width, char fill) {
    std::string out;
    int chars = 0;
    std::size_t i = 0;
    // Counts characters, not bytes: a lead byte and the continuation bytes (10xxxxxx) after it are
    // copied as one character, so a multi-byte character is never cut. Example: Fit("abcdef", 4,
    // '.') gives "abcd" and Fit("ab", 4, '.') gives "ab..".
    while (i < text.size() && chars < width) {
        std::size_t j = i + 1;
        while (j < text.size() && (static_cast<unsigned char>(text[j]) & 0xC0) == 0x80) ++j;
        out.append(text, i, j - i);
        ++chars;
        i = j;
    }
    // The loop stops at width characters, so the padding is width minus chars, and zero when the
    // text filled the column.
    out.append(static_cast<std::size_t>(width - chars), fill);
    return out;
}

std::string Repeat(char c, int n) { return std::string(static_cast<std::size_t>(n > 0 ? n : 0), c); }

// Round half to even, as Visual Basic's rounding does.
long RoundHalfEven(double v) { return std::lrint(v); }

// "AppFldr & Filename & " - " & Project".
std::string FileHeading(const clsDefinitions& d) {
    // The folder is joined straight to the file name with no separator added. The file name is
    // decoded as the user's source bytes, the folder and project as our own text.
    return FromName(d.LoadFolder()) + FromSource(d.Filename()) + " - " + FromName(d.Project());
}

std::string ProductText(const ReportStamp& stamp) { return " - Quillet " + stamp.version; }

// The line number column: the shown number and five blanks, right-aligned over dots (the
// "#" format of Visual Basic shows nothing for 0). A number too wide for the column is shown whole.
std::string LineNoColumn(long shown) {
    // Example: 42 becomes "42     " (seven characters), and dots fill the rest of
    // LineNoColumnWidth in front of it. A shown number of 0 leaves only the five blanks behind the
    // dots.
    std::string s = (shown == 0 ? std::string() : std::to_string(shown)) + "     ";
    const int len = static_cast<int>(s.size());
    return len >= LineNoColumnWidth ? s : Repeat('.', LineNoColumnWidth - len) + s;
}

// The run starts at 0, so it must be made while the builder still holds only the header; it then
// covers the whole header in bold black.
void AppendHeaderRun(ReportBuilder& report) { report.RunFrom(0, kRunBlack, true); }

}  // namespace

// ---- stamp ---------------------------------------------------------------------------------------

std::string ReportDateText(const std::tm& t) {
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // On the 12-hour clock, hours 0 and 12 show as 12 and hour 13 as 1; hours 0 to 11 are am.
    const int hour12 = t.tm_hour % 12 == 0 ? 12 : t.tm_hour % 12;
    char buf[64];
    // tm_mon is brought into 0 to 11 even when it is negative or too large, so the month table is
    // never read out of range.
    std::snprintf(buf, sizeof buf, "%s %02d, %04d - %02d:%02d:%02d %s", kMonths[((t.tm_mon % 12) + 12) % 12], t.tm_mday,
                  t.tm_year + 1900, hour12, t.tm_min, t.tm_sec, t.tm_hour < 12 ? "am" : "pm");
    return buf;
}

ReportStamp CurrentReportStamp(std::string version) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r is the POSIX thread-safe form; the stamp is in local time.
    localtime_r(&now, &local);
    return ReportStamp{ReportDateText(local), std::move(version)};
}

// ---- builder -------------------------------------------------------------------------------------

std::int32_t CharCount(std::string_view utf8) {
    std::int32_t n = 0;
    // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), which is the number of
    // characters in valid UTF-8. Run positions are kept in these units.
    for (char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

ReportBox* DefinitionReports::Box(int tab) {
    // Tabs 2 to 5 are the four report boxes. Any other tab has none and gives nullptr, which
    // callers must test for.
    switch (tab) {
        case 2: return &rtfModules;
        case 3: return &rtfForms;
        case 4: return &rtfClasses;
        case 5: return &rtfAPIs;
        default: return nullptr;
    }
}

// The non-const overload only picks a member, so casting away const here modifies nothing.
const ReportBox* DefinitionReports::Box(int tab) const { return const_cast<DefinitionReports*>(this)->Box(tab); }

void ReportBuilder::Append(std::string_view utf8) {
    text_ += utf8;
    // length_ grows in characters, which keeps it in step with the positions RunFrom records.
    length_ += CharCount(utf8);
}

void ReportBuilder::RunFrom(std::int32_t start, std::int32_t color, bool bold) {
    // The run reaches from start to the current end of the text, so it must be recorded right
    // after the text it formats is appended. start must not exceed Length().
    runs_.push_back(ReportFormatRun{start, length_ - start, color, bold});
}

void ReportBuilder::Status(const std::string& text) {
    host_.WriteLog(text);
    const double now = host_.Seconds();
    // A negative lastStatus_ means no line has been shown yet. After that, the screen gets a new
    // line only when kStatusSeconds have passed, while the log gets every line.
    if (lastStatus_ >= 0 && now - lastStatus_ < kStatusSeconds) return;
    lastStatus_ = now;
    host_.DisplayMessage(text, false, engine::align::kLeft);
}

void ReportBuilder::Yield() {
    const double now = host_.Seconds();
    // The first call only starts the clock, so the event loop is first served kYieldSeconds after
    // it.
    if (lastYield_ < 0) lastYield_ = now;
    if (now - lastYield_ < kYieldSeconds) return;
    host_.ProcessEvents();
    // The clock restarts after ProcessEvents returns, so time spent in the event loop does not
    // count toward the next interval.
    lastYield_ = host_.Seconds();
}

void ReportBuilder::MarkIncomplete() {
    // The notice goes after whatever the report already holds. All of it, both line breaks
    // included, becomes one red bold run.
    const std::int32_t start = length_;
    Append(kCrLf);
    Append(kIncompleteLine);
    Append(kCrLf);
    RunFrom(start, kRunRed, true);
}

void ReportBuilder::MoveTo(ReportBox& box) {
    box.text = std::move(text_);
    box.runs = std::move(runs_);
    // Moved-from strings and vectors are valid but unspecified, so they are cleared explicitly.
    // With length_ at 0, the builder can start a new report.
    text_.clear();
    runs_.clear();
    length_ = 0;
}

// ---- definition reports ------------------------------------------------------------------------

bool FormatDefinitionReport(engine::DefinitionList& list, ReportBuilder& report) {
    engine::Host& host = report.host();
    // Cancel is checked before anything is written and again for every entry. A false result
    // leaves the text where it stopped, and the caller adds the notice.
    if (host.CancelRequested()) return false;
    std::string previousFile, previousProc;
    std::string previousTop(kNoTopLevelName);
    const std::string rule = Repeat('_', kReportLineWidth);

    // n-- > 0 tests before it decrements, so an empty list makes no pass and n never wraps.
    for (std::size_t n = list.size(); n-- > 0;) {
        clsDefinitions& d = list[n];
        // The module-level marker shows as an empty procedure name, both in the status line and in
        // the heading.
        const std::string procText = d.ProcName == engine::kModuleLevel ? std::string() : d.ProcName;
        report.Status("Processing Definition Report for " + procText);
        if (host.CancelRequested()) return false;
        // An entry without a variable name gets its status line but no heading and no row.
        if (d.Variable.empty()) continue;

        if (d.Filename() != previousFile) {
            report.Status("Formatting Definition Report for " + d.Filename());
            const std::string heading = FileHeading(d);
            const int len = CharCount(heading);
            // Centred where it fits; a heading as long as the line or longer starts at its start.
            const long column = RoundHalfEven((kReportLineWidth - len) / 2.0);
            // Example: with a line width of 80 and a heading of 20 characters, (80 - 20) / 2 = 30,
            // so 29 blanks lead and 31 follow, making exactly 80. For a wider heading, column is
            // below 1, lead is 0 and Repeat adds no trailing blanks.
            const int lead = column >= 1 ? static_cast<int>(column) - 1 : 0;
            const std::string line = Repeat(' ', lead) + heading + Repeat(' ', kReportLineWidth - lead - len);
            const std::int32_t start = report.Length();
            report.Append(kCrLf);
            report.Append(rule);
            report.Append("\r\n\r\n");
            report.Append(line);
            report.Append(kCrLf);
            report.Append(rule);
            report.Append("\r\n\r\n");
            report.RunFrom(start, kRunBlack, true);
            previousFile = d.Filename();
        }

        // A file heading alone does not force a procedure heading.
        if (d.ProcName != previousProc) {
            const std::int32_t start = report.Length();
            // The procedure name is indented by one tab under the file heading.
            report.Append("\r\n\t");
            report.Append(FromSource(procText));
            report.Append("\r\n\r\n");
            report.RunFrom(start, kRunBlack, true);
            previousProc = d.ProcName;
        }

        const std::int32_t rowStart = report.Length();
        std::string name;
        // A member row must start with the last top-level name, in any case, followed by a dot.
        // Example: after "Point", "Point.X" shows as "  X". Any other name becomes the new
        // top-level name. previousTop carries over from one file to the next.
        if (d.Variable.size() > previousTop.size() && d.Variable[previousTop.size()] == '.' &&
            platform::IStartsWith(d.Variable, previousTop)) {
            name = "  " + d.Variable.substr(previousTop.size() + 1);  // a member of a Type or Enum
        } else {
            name = d.Variable;
            previousTop = d.Variable;
        }
        // A missing type is written back into the list entry as Variant, so later readers of the
        // entry see it too.
        if (d.Defined.empty()) d.Defined = "Variant";
        // The shown line is counted from the file's offset; for example, LineNo 12 with Offset 10
        // shows 3.
        const long shown = static_cast<long>(d.LineNo) - d.Offset() + 1;
        // The three blanks keep the name apart from the dots, unless the name fills the column, in
        // which case it is cut at NameColumnWidth characters.
        std::string row = Fit(FromSource(name) + "   ", NameColumnWidth, '.');
        row += Fit(FromSource(d.Defined), DefinitionColumnWidth, '.');
        row += LineNoColumn(shown);
        row += kCrLf;
        report.Append(row);
        // Unused definitions get a red run that is not bold; used ones keep the default
        // formatting.
        if (!d.Used) report.RunFrom(rowStart, kRunRed, false);
        report.Yield();
    }
    return true;
}

namespace {

// The date line, the rule and the column headings of a definition report, bold.
void AppendDefinitionHeader(ReportBuilder& report, const ReportStamp& stamp) {
    const std::string rule = Repeat('=', kReportLineWidth) + std::string(kCrLf);
    report.Append("\t\t" + stamp.dateTime + ProductText(stamp) + "\r\n\r\n" + rule);
    std::string headings = Repeat(' ', 8) + "Name";
    // "Line No" is seven characters. LineNoColumnWidth - 8 blanks before it leave one blank after
    // it to fill the column.
    headings = Fit(headings, NameColumnWidth, ' ') + Fit("Definition", DefinitionColumnWidth, ' ') +
               Fit(Repeat(' ', LineNoColumnWidth - 7 - 1) + "Line No", LineNoColumnWidth, ' ');
    report.Append(headings + std::string(kCrLf) + rule);
    AppendHeaderRun(report);
}

void AppendAPIHeader(ReportBuilder& report, const ReportStamp& stamp) {
    const std::string rule = Repeat('=', kApiRuleWidth) + std::string(kCrLf);
    // The API header has its own rule width and column headings, and no leading tabs before the
    // date.
    report.Append(stamp.dateTime + ProductText(stamp) + "\r\n\r\n" + rule + "\tLine No \t\tDefinition\r\n" + rule);
    AppendHeaderRun(report);
}

// A report that Cancel stopped before it began: its header and the line that says so.
void StoppedReport(ReportBox& box, engine::Host& host, const ReportStamp& stamp,
                   void (*header)(ReportBuilder&, const ReportStamp&)) {
    // Used for a report that was never begun: its header and the red notice replace whatever the
    // box held.
    ReportBuilder report(host);
    header(report, stamp);
    report.MarkIncomplete();
    report.MoveTo(box);
}

}  // namespace

bool CreateDefinitionReport(engine::DefinitionList& list, ReportBox& box, engine::Host& host,
                            const ReportStamp& stamp) {
    // The box is emptied first, so a Cancel seen before the start leaves it empty rather than
    // holding an older report.
    box.Clear();
    if (host.CancelRequested()) return false;
    ReportBuilder report(host);
    AppendDefinitionHeader(report, stamp);
    const bool complete = FormatDefinitionReport(list, report);
    // A stopped report keeps the rows written so far, followed by the notice.
    if (!complete) report.MarkIncomplete();
    report.MoveTo(box);
    return complete;
}

// The three creators differ only in the definition list they report.
bool CreateModuleReport(engine::ProjectModel& model, ReportBox& box, engine::Host& host, const ReportStamp& stamp) {
    return CreateDefinitionReport(model.ModuleDefinitions(), box, host, stamp);
}
bool CreateFormReport(engine::ProjectModel& model, ReportBox& box, engine::Host& host, const ReportStamp& stamp) {
    return CreateDefinitionReport(model.FormDefinitions(), box, host, stamp);
}
bool CreateClassReport(engine::ProjectModel& model, ReportBox& box, engine::Host& host, const ReportStamp& stamp) {
    return CreateDefinitionReport(model.ClassDefinitions(), box, host, stamp);
}

// ---- API report ------------------------------------------------------------------------------------

bool FormatAPIDefinitions(const engine::DefinitionList& list, ReportBuilder& report) {
    engine::Host& host = report.host();
    if (host.CancelRequested()) return false;
    std::string previousFile;
    for (std::size_t n = list.size(); n-- > 0;) {
        if (host.CancelRequested()) return false;
        const clsDefinitions& d = list[n];
        // Only entries that have a line of text and the Declare bit in DefType are reported; the
        // rest are skipped.
        if (d.Line.empty() || !(d.DefType & engine::mask::kDeclare)) continue;

        if (d.Filename() != previousFile) {
            const std::string heading = FileHeading(d);
            // Here the rules are as wide as the heading itself, not as wide as the report line.
            const std::string rule = Repeat('_', CharCount(heading));
            const std::int32_t start = report.Length();
            report.Append(std::string(kCrLf) + rule + "\r\n\r\n" + heading + std::string(kCrLf) + rule + "\r\n\r\n");
            report.RunFrom(start, kRunBlack, true);
            previousFile = d.Filename();
        }

        const std::int32_t rowStart = report.Length();
        std::string row = "\t" + Fit(std::to_string(d.LineNo), 10, '.');
        // A long declaration is cut into pieces of kApiPieceLength bytes, one per line. Each piece
        // after the first is indented by a tab and ten blanks so it stands under the first. Each
        // Windows-1252 byte decodes to one character, so cutting by bytes never splits a
        // character.
        for (std::size_t at = 0; at < d.Line.size(); at += kApiPieceLength) {
            if (at > 0) row += "\t" + Repeat(' ', 10);
            row += FromSource(std::string_view(d.Line).substr(at, kApiPieceLength));
            row += kCrLf;
        }
        report.Append(row);
        // The run is black for a used declaration and red otherwise, and never bold.
        report.RunFrom(rowStart, d.Used ? kRunBlack : kRunRed, false);
        report.Yield();
    }
    return true;
}

bool CreateAPIReport(engine::ProjectModel& model, ReportBox& box, engine::Host& host, const ReportStamp& stamp) {
    box.Clear();
    if (host.CancelRequested()) return false;
    ReportBuilder report(host);
    AppendAPIHeader(report, stamp);
    bool complete = true;
    // All file kinds go into one report, in the order of kAllKinds. After a cancel, the remaining
    // kinds are not formatted.
    for (engine::FileKind kind : engine::kAllKinds)
        if (complete) complete = FormatAPIDefinitions(model.Definitions(kind), report);
    if (!complete) report.MarkIncomplete();
    report.MoveTo(box);
    return complete;
}

bool CreateDefinitionReports(engine::ProjectModel& model, DefinitionReports& boxes, engine::Host& host,
                             const ReportStamp& stamp) {
    // A cancel before the start empties all four boxes without headers or notices, and the
    // hourglass is never turned on.
    if (host.CancelRequested()) {
        for (int tab = 2; tab <= 5; ++tab) boxes.Box(tab)->Clear();
        return false;
    }
    const engine::HeldLogs held(host);
    host.HourGlassOn();
    using Create = bool (*)(engine::ProjectModel&, ReportBox&, engine::Host&, const ReportStamp&);
    const struct {
        Create create;
        ReportBox& box;
        void (*header)(ReportBuilder&, const ReportStamp&);
    } reports[] = {{CreateModuleReport, boxes.rtfModules, AppendDefinitionHeader},
                   {CreateFormReport, boxes.rtfForms, AppendDefinitionHeader},
                   {CreateClassReport, boxes.rtfClasses, AppendDefinitionHeader},
                   {CreateAPIReport, boxes.rtfAPIs, AppendAPIHeader}};
    // Once Cancel stops one report, every later one says that it was not made.
    bool complete = true;
    for (const auto& r : reports) {
        // Cancel is also checked between reports, so a cancel after one report has finished turns
        // every report still to come into a stopped one.
        if (complete && !host.CancelRequested()) {
            complete = r.create(model, r.box, host, stamp);
        } else {
            complete = false;
            StoppedReport(r.box, host, stamp, r.header);
        }
    }
    host.HourGlassOff();
    // True only when all four reports ran to their end.
    return complete;
}

}  // namespace reports
