#include "app/forms/Forms.h"

#include <algorithm>

#include "app/core/WindowStack.h"

namespace quillet {

using tovcore::ui::Form;

Forms::Forms(WindowStack& stack) : stack_(stack) {
    onUnwound_ = QObject::connect(&stack_, &WindowStack::Unwound, &stack_, [this] { DeleteDisposed(); });
}

Forms::~Forms() {
    QObject::disconnect(onUnwound_);
    for (const Entry& e : forms_) QObject::disconnect(e.onDestroyed);
    // Nothing is on the stack any more: what waited goes now.
    std::vector<QPointer<QObject>> waiting;
    waiting.swap(disposed_);
    for (const QPointer<QObject>& form : waiting) delete form.data();
}

void Forms::Add(Form* form) {
    if (!form || Contains(form)) return;
    QObject* object = form;
    Entry e{object, {}};
    e.onDestroyed = QObject::connect(object, &QObject::destroyed, object, [this, object] { Remove(object); });
    forms_.push_back(e);
}

void Forms::Remove(const QObject* form) {
    auto gone = std::remove_if(forms_.begin(), forms_.end(), [form](const Entry& e) { return e.form == form; });
    for (auto it = gone; it != forms_.end(); ++it) QObject::disconnect(it->onDestroyed);
    forms_.erase(gone, forms_.end());
}

std::vector<Form*> Forms::List() const {
    std::vector<Form*> out;
    out.reserve(forms_.size());
    for (const Entry& e : forms_) out.push_back(static_cast<Form*>(e.form));
    return out;
}

bool Forms::Contains(const QObject* form) const {
    return form && std::any_of(forms_.begin(), forms_.end(), [form](const Entry& e) { return e.form == form; });
}

Form* Forms::FindByTag(const QString& tag) const {
    for (Form* f : List())
        if (f->Tag() == tag) return f;
    return nullptr;
}

Form* Forms::FindByName(const QString& name) const {
    for (Form* f : List())
        if (f->Name() == name) return f;
    return nullptr;
}

bool Forms::Unload(Form* form) {
    if (!form || !Contains(form)) return false;
    // A second unload of a window whose close is under way (asked while its close question shows)
    // is no unload of its own: Qt answers "closed" at once for such a window, whatever the first
    // one decides.
    if (std::find(unloading_.begin(), unloading_.end(), form) != unloading_.end()) return false;
    QPointer<QObject> alive(form);
    unloading_.push_back(form);
    const bool went = form->Unload();
    unloading_.erase(std::find(unloading_.begin(), unloading_.end(), form));
    if (!went) return false;
    if (alive) Dispose(form);
    return true;
}

void Forms::Dispose(QObject* form) {
    if (!form) return;
    Remove(form);
    if (std::find(disposed_.begin(), disposed_.end(), form) == disposed_.end()) disposed_.emplace_back(form);
    if (!stack_.Active()) DeleteDisposed();
    // Else WindowStack::Unwound deletes it.
}

int Forms::DisposalsWaiting() const {
    return static_cast<int>(std::count_if(disposed_.begin(), disposed_.end(),
                                          [](const QPointer<QObject>& p) { return !p.isNull(); }));
}

void Forms::DeleteDisposed() {
    if (stack_.Active()) return;
    std::vector<QPointer<QObject>> going;
    going.swap(disposed_);
    // From the event loop: the code that unloaded a window may still be returning through it.
    for (const QPointer<QObject>& form : going)
        if (form) form->deleteLater();
}

}  // namespace quillet
