// quillet-bench: loads, scans and checks a Visual Basic project without windows and prints the
// time of each phase; makes synthetic projects of any size.
//
//   quillet-bench load PROJECT [--dump] [--literal]
//   quillet-bench generate FOLDER [--files N] [--lines N] [--seed N] [--lf] [--copies N]
//   quillet-bench xref PROJECT [--out DIR] [--literal] [--log]
//   quillet-bench addcode | number | unnumber | undo PROJECT ...   (bench/cmd_rewrite.h)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "bench/cmd_rewrite.h"
#include "bench/cmd_xref.h"
#include "bench/generator.h"
#include "engine/classify.h"
#include "bench/bench_host.h"
#include "engine/host.h"
#include "engine/loader.h"
#include "engine/scanner.h"
#include "engine/project.h"
#include "platform/text.h"

namespace {

using bench::BenchHost;

// Prints the usage of load, generate and xref, then the rewrite commands' usage, and returns 2,
// the exit code for wrong arguments.
int Usage() {
    std::cerr << "usage: quillet-bench load PROJECT [--dump] [--literal]\n"
                 "       quillet-bench generate FOLDER [--files N] [--lines N] [--seed N] [--lf] [--copies N]\n"
                 "       quillet-bench xref PROJECT [--out DIR] [--literal] [--log]\n";
    bench::PrintRewriteUsage(std::cerr);
    return 2;
}

// Writes booleans as True and False in the dump records.
const char* Bool(bool b) { return b ? "True" : "False"; }

// The cast to unsigned prints a negative value as its 32-bit two's complement, so -1 gives
// 0xFFFFFFFF; 16 chars hold "0x", up to eight hex digits and the terminator.
std::string Hex(std::int32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%X", static_cast<unsigned>(v));
    return buf;
}

// Writes tab-separated records in three passes over every kind: an F line for each file, a P line
// for each procedure, a D line for each definition, so that two loads can be compared line by
// line.
void Dump(const engine::LoadedProject& st) {
    using namespace engine;
    const ProjectModel& m = st.model;
    for (FileKind kind : kAllKinds)
        for (const clsFileInfo& f : m.Files(kind))
            std::cout << "F\t" << KindWord(kind) << '\t' << f.fKey << '\t' << Bool(f.FDataOnly) << '\t'
                      << Bool(f.fExists) << '\n';
    for (FileKind kind : kAllKinds)
        for (const clsFileInfo& f : m.Files(kind)) {
            // Files that have no procedure list give no P lines.
            const ProcedureList* procs = m.Procedures(kind).Find(f.fKey);
            if (!procs) continue;
            for (const clsProcedures& p : *procs) {
                const std::string kindWord = GetProcedureType(p.pProcType);
                const NodeId node = st.treProject.Find(ProcedureNodeKey(p));
                // A procedure without a node in the project tree is dumped as not checked.
                const bool checked = node != kNoNode && st.treProject.Node(node).checked;
                std::cout << "P\t" << f.fKey << '\t' << p.pName << '\t' << kindWord << '\t' << p.pStart << '\t'
                          << p.pFuncLineStart << '\t' << p.pFuncLineEnd << '\t' << Hex(p.pProcType) << '\t'
                          << Bool(checked) << '\n';
            }
        }
    for (FileKind kind : kAllKinds)
        for (const clsDefinitions& d : m.Definitions(kind))
            std::cout << "D\t" << d.Filename() << '\t' << d.ProcName << '\t' << d.Variable << '\t' << d.Defined << '\t'
                      << d.LineNo << '\t' << Hex(d.DefType) << '\t' << Bool(d.Used) << '\n';
}

// Flags may come in any order; the first other argument becomes the project and a second one is
// refused with the usage.
int Load(const std::vector<std::string>& args) {
    std::string project;
    bool dump = false, literal = false;
    for (const std::string& a : args) {
        if (a == "--dump") dump = true;
        else if (a == "--literal") literal = true;
        else if (project.empty()) project = a;
        else return Usage();
    }
    if (project.empty()) return Usage();

    BenchHost host;
    engine::LoadedProject st;
    engine::LoadStats stats;
    engine::LoadOptions options;
    // Literal search is the reference; the indexed one is the default.
    options.search = literal ? engine::UsageSearch::Literal : engine::UsageSearch::Indexed;
    options.stats = &stats;
    const double t0 = host.Seconds();
    const bool loaded = engine::LoadProject(st, project, "", host, host, false, options).loaded;
    const double total = host.Seconds() - t0;
    if (!loaded) {
        std::cerr << "not loaded: " << project << "\n";
        return 1;
    }
    // Procedures are summed over each file's list; definitions are counted one by one, with how
    // many are marked Used.
    std::size_t procedures = 0, definitions = 0, used = 0;
    for (engine::FileKind kind : engine::kAllKinds) {
        for (const auto& e : st.model.Procedures(kind)) procedures += e.procedures.size();
        for (const auto& d : st.model.Definitions(kind)) {
            ++definitions;
            used += d.Used ? 1 : 0;
        }
    }
    // The file count is modules plus forms plus classes.
    const std::size_t files =
        st.model.ModuleFiles().size() + st.model.FormFiles().size() + st.model.ClassFiles().size();
    // With --dump the timings go to standard error, so standard output holds only the dump
    // records.
    std::FILE* out = dump ? stderr : stdout;
    std::fprintf(out, "read        %8.3f s\n", stats.readSeconds);
    std::fprintf(out, "scan        %8.3f s\n", stats.scanSeconds);
    std::fprintf(out, "usage       %8.3f s\n", stats.usageSeconds);
    std::fprintf(out, "total       %8.3f s\n", total);
    std::fprintf(out, "lines       %zu\n", stats.lines);
    std::fprintf(out, "files       %zu\n", files);
    std::fprintf(out, "procedures  %zu\n", procedures);
    std::fprintf(out, "definitions %zu\n", definitions);
    std::fprintf(out, "used        %zu\n", used);
    if (dump) Dump(st);
    return 0;
}

int Generate(const std::vector<std::string>& args) {
    std::string folder;
    bench::GeneratorOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the value and steps past it only when one follows; otherwise
        // it returns false, the chain falls through, and since the flag starts with "--" it ends
        // in the usage.
        auto value = [&](long& v) {
            if (i + 1 >= args.size()) return false;
            // strtol reads a non-number as 0 and stops at the first non-digit, so "12x" gives 12.
            v = std::strtol(args[++i].c_str(), nullptr, 10);
            return true;
        };
        long v = 0;
        // The values are narrowed without a check: --seed -1 becomes 4294967295 through the uint32
        // cast.
        if (a == "--files" && value(v)) o.files = static_cast<int>(v);
        else if (a == "--lines" && value(v)) o.lines = v;
        else if (a == "--seed" && value(v)) o.seed = static_cast<std::uint32_t>(v);
        else if (a == "--lf") o.lfOnly = true;
        else if (a == "--copies" && value(v)) o.copies = static_cast<int>(v);
        else if (folder.empty() && a.rfind("--", 0) != 0) folder = a;
        else return Usage();
    }
    if (folder.empty()) return Usage();
    const bench::GeneratedProject p = bench::GenerateProject(folder, o);
    // The project path first, then the counts the generator reports.
    std::printf("%s\n%ld lines, %d files, %d procedures\n", p.projectPath.c_str(), p.lines, p.files, p.procedures);
    return 0;
}

}  // namespace

// Dispatches on the first argument and hands the rest to the command; an unknown command or no
// command at all gives the usage and 2.
int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string command = argv[1];
    const std::vector<std::string> args(argv + 2, argv + argc);
    // An exception from any command ends the run with its message and exit code 1.
    try {
        if (command == "load") return Load(args);
        if (command == "generate") return Generate(args);
        if (command == "xref") return bench::Xref(args);
        // RunRewriteCommand returns false for commands it does not handle and leaves rc unset, so
        // control falls through to the usage.
        if (int rc = 0; bench::RunRewriteCommand(command, args, rc)) return rc;
    } catch (const std::exception& e) {
        std::cerr << "quillet-bench: " << e.what() << "\n";
        return 1;
    }
    return Usage();
}
