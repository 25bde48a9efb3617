#include "app/secondary/WindowLife.h"

#include <QKeySequence>
#include <QShortcut>

#include <tovcore/controls.h>

#include "app/core/Program.h"
#include "app/forms/FormServices.h"

namespace quillet {

void ManageSecondaryWindow(Program& program, tovcore::ui::Form* form, bool savePosition) {
    using tovcore::ui::Form;
    QObject::connect(form, &Form::FormShown, form, [&program, form] { SkinForm(program, form); });
    // Escape closes the window, as it closes a dialog.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), form);
    escape->setObjectName("EscapeCloses");
    program.gate.Connect(escape, &QShortcut::activated, form, [&program, form] { program.forms.Unload(form); },
                         CommandGate::Kind::Close);
    QObject::connect(form, &Form::FormUnload, form, [&program, form, savePosition](int& cancel) {
        if (cancel != 0) return;
        if (savePosition) SaveFormPosition(form, program.state.IniFileName);
        // Deleted once nothing of the windows is on the stack (code below may still use it).
        program.forms.Dispose(form);
    });
    program.forms.Add(form);
}

}  // namespace quillet
