// The tool window as a screen reader meets it, over Qt's accessibility interface with the events it
// sends recorded as the bus carries them: the ticks of the project tree, read-only text read line by
// line, the report pop-up by keyboard, where the keyboard goes after a command, and results that
// are only drawn in the status panel.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include <QAccessible>
#include <QApplication>
#include <QTest>

#include "app/views/TreeModel.h"
#include "tests/app/support/ScreenReader.h"
#include "tests/app/support/ToolFixture.h"

namespace {

using apptest::ScreenReader;
using apptest::ToolFixture;

// The accessible node a screen reader meets where the view draws `index`.
QAccessibleInterface* NodeAt(QTreeView* view, const QModelIndex& index) {
    QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(view);
    const QPoint centre = view->viewport()->mapToGlobal(view->visualRect(index).center());
    QAccessibleInterface* node = tree ? tree->childAt(centre.x(), centre.y()) : nullptr;
    return node && node->isValid() ? node : nullptr;
}

TEST(ScreenReaderHears, EveryTickOfTheProjectTreeAndEachChangeThatSpaceMakesAboveAndBelow) {
    ToolFixture f;
    f.Browse();
    auto* view = f.w->treProject();
    auto* model = f.w->ProjectModel();
    view->expandAll();
    view->setFocus();
    ScreenReader reader;
    ASSERT_TRUE(reader.Listening());
    const char* const keys[] = {"Group.vbg",
                                "Main.vbp",
                                "Main.vbp_Modules",
                                "Main.vbp_modMain.bas",
                                "Main.vbp_modMain.bas_Main_Sub_3",
                                "Main.vbp_modMain.bas_DoWork_Function_7",
                                "Main.vbp_modTrace.bas",
                                "Lib.vbp",
                                "Lib.vbp_modLib.bas",
                                "Lib.vbp_modLib.bas_LibWork_Sub_1"};
    // Each node reads as a check box in the state it is drawn in, and its words tell partly ticked
    // from not ticked.
    auto readsAsDrawn = [&](const std::string& when) {
        for (const char* key : keys) {
            SCOPED_TRACE(when + ": " + key);
            const QModelIndex index = model->IndexOf(f.Node(key));
            ASSERT_TRUE(index.isValid());
            view->scrollTo(index);
            QAccessibleInterface* node = NodeAt(view, index);
            ASSERT_NE(node, nullptr);
            const auto drawn = static_cast<Qt::CheckState>(index.data(Qt::CheckStateRole).toInt());
            EXPECT_TRUE(node->state().checkable);
            EXPECT_EQ(node->state().checked, drawn == Qt::Checked);
            EXPECT_EQ(node->text(QAccessible::Description), quillet::views::TreeModel::CheckWords(drawn));
        }
    };
    readsAsDrawn("as loaded");

    const struct {
        const char* space;                 // the node Space is pressed on
        std::map<std::string, const char*> heard;  // every node whose tick changed, with its words
    } steps[] = {
        {"Main.vbp_modMain.bas_DoWork_Function_7",
         {{"Main.vbp_modMain.bas_DoWork_Function_7", "not ticked"},
          {"Main.vbp_modMain.bas", "partly ticked"},
          {"Main.vbp_Modules", "partly ticked"},
          {"Main.vbp", "partly ticked"},
          {"Group.vbg", "partly ticked"}}},
        {"Main.vbp_modMain.bas",  // partly ticked: Space ticks it and what is below it
         {{"Main.vbp_modMain.bas_DoWork_Function_7", "ticked"},
          {"Main.vbp_modMain.bas", "ticked"},
          {"Main.vbp_Modules", "ticked"},
          {"Main.vbp", "ticked"},
          {"Group.vbg", "ticked"}}},
        {"Lib.vbp",  // with its empty folders, ticked as loaded
         {{"Lib.vbp", "not ticked"},
          {"Lib.vbp_Modules", "not ticked"},
          {"Lib.vbp_Forms", "not ticked"},
          {"Lib.vbp_Classes", "not ticked"},
          {"Lib.vbp_modLib.bas", "not ticked"},
          {"Lib.vbp_modLib.bas_LibWork_Sub_1", "not ticked"},
          {"Group.vbg", "partly ticked"}}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string("Space on ") + step.space);
        const QModelIndex pressed = model->IndexOf(f.Node(step.space));
        view->setCurrentIndex(pressed);
        view->scrollTo(pressed);
        reader.Clear();
        QTest::keyClick(view, Qt::Key_Space);
        // Each changed node is heard once, as itself (a node of the tree, read by its text), in its
        // new state; a node that did not change is not heard.
        std::map<std::string, int> changes;
        for (const ScreenReader::Heard& h : reader.Of(QAccessible::StateChanged)) {
            if (!h.changed.checked) continue;
            EXPECT_EQ(h.role, QAccessible::TreeItem) << h.name.toStdString();
            EXPECT_TRUE(h.state.checkable);
            EXPECT_EQ(h.state.checked, h.description == "ticked") << h.name.toStdString();
            changes[h.name.toStdString() + " / " + h.description.toStdString()]++;
        }
        std::map<std::string, int> expected;
        for (const auto& [key, words] : step.heard) {
            const QModelIndex index = model->IndexOf(f.Node(key));
            expected[index.data(Qt::DisplayRole).toString().toStdString() + " / " + words]++;
            EXPECT_EQ(quillet::views::TreeModel::CheckWords(static_cast<Qt::CheckState>(index.data(Qt::CheckStateRole).toInt())),
                      words) << key;
        }
        EXPECT_EQ(changes, expected);
        readsAsDrawn(std::string("after Space on ") + step.space);
    }
}

}  // namespace
