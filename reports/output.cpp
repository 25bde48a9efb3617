/*
 * Turns the project and routine trees and the definition report boxes into the text a tab saves,
 * and writes that text to disk. For tabs 0 and 1, TabSaveText puts a dated header before a
 * depth-first walk of the tree. For tabs 2 to 5, it returns the report box's text. SaveReportText
 * adds the final line break and writes through a temporary file.
 */
#include "reports/output.h"

#include "platform/fileio.h"
#include "platform/text.h"
#include "reports/xref.h"

namespace reports {

using engine::kNoNode;
using engine::NodeId;

namespace {

// The first project node of the project tree: its root (a group's, or the one project's).
NodeId FirstProjectNode(const engine::LoadedProject& project) {
    // An empty tree has no root and gives kNoNode, which the walk treats as nothing to write.
    return project.treProject.Roots().empty() ? kNoNode : project.treProject.Roots().front();
}

void Enum(const engine::Tree& tree, NodeId node, std::string& text, int level, engine::Host* host,
          engine::Pacer* pacer) {
    if (host && host->CancelRequested()) return;
    if (node == kNoNode) return;
    const std::vector<NodeId>& children = tree.Children(node);
    // A negative level is taken as no indent.
    const std::string indent(static_cast<std::size_t>(level > 0 ? level : 0), '\t');
    // Each child's line comes before its own subtree. A blank line opens the first child and
    // another closes the group, so a node with no children adds nothing.
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (i == 0) text += "\r\n";
        text += indent;
        text += platform::DecodeOwnText(tree.Node(children[i]).text);
        text += "\r\n";
        Enum(tree, children[i], text, level + 1, host, pacer);
        if (pacer) pacer->Tick();
        // Once Cancel is seen, the walk writes no further siblings.
        if (host && host->CancelRequested()) return;
    }
    if (!children.empty()) text += "\r\n";
}

}  // namespace

std::string_view ReportFileEnding(int tab) {
    switch (tab) {
        case kTabProject: return " Project Functions.txt";
        case kTabRoutines: return " Called Routines.txt";
        case kTabModules: return " Module Definitions.txt";
        case kTabForms: return " Form Definitions.txt";
        case kTabClasses: return " Class Definitions.txt";
        default: return "";
    }
}

std::string DefaultReportFileName(std::string_view projectFileTitle, int tab) {
    const std::string_view ending = ReportFileEnding(tab);
    // The API tab, and any unknown tab, has no default name.
    if (ending.empty()) return {};
    return platform::ReplaceAll(projectFileTitle, ".", " ") + std::string(ending);
}

std::string TreeHeader(const engine::LoadedProject& project, int tab, const ReportStamp& stamp) {
    const NodeId first = FirstProjectNode(project);
    // Without a project root, the name part of the header is empty.
    const std::string name = first == kNoNode ? std::string() : project.treProject.Node(first).text;
    return stamp.dateTime + " - Quillet " + stamp.version + "\r\n\r\n" + platform::DecodeOwnText(name) +
           (tab == kTabProject ? " Project Functions" : " Project Called Routines") + "\r\n\r\n";
}

void EnumNodes(const engine::Tree& tree, NodeId node, std::string& text, int level, engine::Host* host) {
    if (host) {
        // The pacer lives only for this one walk.
        engine::Pacer pacer(*host);
        Enum(tree, node, text, level, host, &pacer);
    } else {
        Enum(tree, node, text, level, nullptr, nullptr);
    }
}

std::string TabSaveText(const engine::LoadedProject& project, const DefinitionReports& reports, int tab,
                        const ReportStamp& stamp) {
    if (tab == kTabProject || tab == kTabRoutines) {
        std::string text = TreeHeader(project, tab, stamp);
        const engine::Tree& tree = tab == kTabProject ? project.treProject : project.treRoutines;
        const NodeId start = tab == kTabProject ? FirstProjectNode(project) : RoutinesRootNode(tree);
        // With no routines root, RoutinesRootNode gives kNoNode and only the header is saved.
        EnumNodes(tree, start, text, 0);
        return text;
    }
    const ReportBox* box = reports.Box(tab);
    // A tab without a box, such as an unknown number, saves nothing.
    return box ? box->text : std::string();
}

bool SaveReportText(const std::string& path, std::string_view text, std::string* why) {
    std::string data(text);
    data += "\r\n";
    return platform::WriteFileAtomic(path, data, why);
}

}  // namespace reports
