// The control layer: units, colours, property lookup by name, and the simple controls.
#include <tovcore/controls.h>

#include "library/window/accessible.h"

#include <cmath>

#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMetaProperty>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTextBlock>
#include <QTextCursor>

namespace tovcore::ui {

// ---- units -------------------------------------------------------------------------------------
int TwipsToPixels(double twips) { return static_cast<int>(std::nearbyint(twips / kTwipsPerPixel)); }
// The reverse of TwipsToPixels, but without rounding: the pixel count is multiplied by
// kTwipsPerPixel. TwipsToPixels divides and rounds to the nearest whole pixel.
int PixelsToTwips(int pixels) { return pixels * kTwipsPerPixel; }

// Keeps the twips exactly as the caller gave them, next to the rounded pixel count, and marks the
// length as set. It returns the pixels so the TwipsGeometry setters can pass them straight to
// move, resize or setGeometry.
int TwipsLength::Write(int value) {
    twips = value;
    pixels = TwipsToPixels(value);
    set = true;
    return pixels;
}

// ---- colours -----------------------------------------------------------------------------------
namespace {

// The position of an entry in kSystemColors is the system colour number. The entry names the
// palette group and role whose colour stands for that number.
struct SystemColorEntry {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// The system colour table by index, as palette roles.
constexpr SystemColorEntry kSystemColors[] = {
    {QPalette::Active, QPalette::Mid},              // 0 scroll bars
    {QPalette::Active, QPalette::Dark},             // 1 desktop
    {QPalette::Active, QPalette::Highlight},        // 2 active caption
    {QPalette::Inactive, QPalette::Mid},            // 3 inactive caption
    {QPalette::Active, QPalette::Window},           // 4 menu
    {QPalette::Active, QPalette::Base},             // 5 window background
    {QPalette::Active, QPalette::Shadow},           // 6 window frame
    {QPalette::Active, QPalette::WindowText},       // 7 menu text
    {QPalette::Active, QPalette::Text},             // 8 window text
    {QPalette::Active, QPalette::HighlightedText},  // 9 caption text
    {QPalette::Active, QPalette::Button},           // 10 active border
    {QPalette::Inactive, QPalette::Button},         // 11 inactive border
    {QPalette::Active, QPalette::Dark},             // 12 application workspace
    {QPalette::Active, QPalette::Highlight},        // 13 highlight
    {QPalette::Active, QPalette::HighlightedText},  // 14 highlight text
    {QPalette::Active, QPalette::Button},           // 15 button face
    {QPalette::Active, QPalette::Dark},             // 16 button shadow
    {QPalette::Disabled, QPalette::Text},           // 17 grey text
    {QPalette::Active, QPalette::ButtonText},       // 18 button text
    {QPalette::Inactive, QPalette::WindowText},     // 19 inactive caption text
    {QPalette::Active, QPalette::Light},            // 20 button highlight
    {QPalette::Active, QPalette::Shadow},           // 21 3D dark shadow
    {QPalette::Active, QPalette::Midlight},         // 22 3D light
    {QPalette::Active, QPalette::ToolTipText},      // 23 tool-tip text
    {QPalette::Active, QPalette::ToolTipBase},      // 24 tool-tip background
};
// The count comes from the array itself, so it bounds the indices SystemColorRole and
// TranslateColor accept. With the table as shown that is 25 entries, indices 0 to 24.
constexpr int kSystemColorCount = static_cast<int>(sizeof(kSystemColors) / sizeof(kSystemColors[0]));

// QGuiApplication::palette needs a GUI application object. Without one (no application, or only a
// QCoreApplication) this falls back to a palette built from light grey, so TranslateColor still
// yields a colour.
QPalette CurrentPalette() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return QGuiApplication::palette();
    return QPalette(Qt::lightGray);
}

}  // namespace

// A negative value, with the high bit set, marks a system colour whose table index is in the low
// 31 bits. Any non-negative value is a packed RGB colour and is used as it is.
bool IsSystemColor(std::int32_t color) { return color < 0; }

// An index outside the table gives NoRole instead of reading past the end.
QPalette::ColorRole SystemColorRole(int index) {
    if (index < 0 || index >= kSystemColorCount) return QPalette::NoRole;
    return kSystemColors[index].role;
}

// Example: 0x80000005 has its high bit cleared by the mask, giving index 5, the Active Base entry.
// That palette colour is then packed by FromQColor. An index of 25 or more gives 0.
std::int32_t TranslateColor(std::int32_t color) {
    if (!IsSystemColor(color)) return color;
    const int index = static_cast<int>(static_cast<std::uint32_t>(color) & 0x7FFFFFFFu);
    if (index < 0 || index >= kSystemColorCount) return 0;
    const SystemColorEntry& e = kSystemColors[index];
    return FromQColor(CurrentPalette().color(e.group, e.role));
}

// The packed value keeps red in the low byte, green in the next and blue in the third; the top
// byte is ignored. So 0x0000FF is pure red and 0xFF0000 pure blue. System colours are translated
// first.
QColor ToQColor(std::int32_t color) {
    const std::uint32_t v = static_cast<std::uint32_t>(TranslateColor(color));
    return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>((v >> 16) & 0xFF));
}

// The colour is converted with toRgb first, so a colour held as HSV or CMYK still yields its RGB
// components. Alpha is dropped and the top byte stays zero, so the result is never negative and
// never read as a system colour.
std::int32_t FromQColor(const QColor& color) {
    const QColor c = color.toRgb();
    return static_cast<std::int32_t>(c.red() | (c.green() << 8) | (c.blue() << 16));
}

// ---- late binding ------------------------------------------------------------------------------
QString TypeName(const QObject* obj) {
    // A class can declare a "TypeName" class info to report a name other than its C++ class name.
    // Otherwise the meta-object's class name is used. A null object gives an empty string.
    if (!obj) return QString();
    const QMetaObject* mo = obj->metaObject();
    const int i = mo->indexOfClassInfo("TypeName");
    if (i >= 0) return QString::fromLatin1(mo->classInfo(i).value());
    return QString::fromLatin1(mo->className());
}

// Only properties declared in the meta-object count. Dynamic properties added with
// QObject::setProperty are not found, so GetProperty and SetProperty ignore them.
bool HasProperty(const QObject* obj, const char* name) {
    return obj && name && obj->metaObject()->indexOfProperty(name) >= 0;
}

// nullopt means the property is missing or cannot be read, which callers can tell apart from a
// readable property holding an invalid QVariant. Measure in the resizer depends on this to skip
// controls without a given measure.
std::optional<QVariant> GetProperty(const QObject* obj, const char* name) {
    if (!HasProperty(obj, name)) return std::nullopt;
    const QMetaProperty p = obj->metaObject()->property(obj->metaObject()->indexOfProperty(name));
    if (!p.isReadable()) return std::nullopt;
    return p.read(obj);
}

// The value is converted to the property's own type before writing, so an int such as the one the
// resizer passes can fill a property of another numeric type. A missing or read-only property, or
// a value that will not convert, gives false and nothing is written.
bool SetProperty(QObject* obj, const char* name, const QVariant& value) {
    if (!HasProperty(obj, name)) return false;
    const QMetaProperty p = obj->metaObject()->property(obj->metaObject()->indexOfProperty(name));
    if (!p.isWritable()) return false;
    QVariant v = value;
    if (!v.convert(p.metaType())) return false;
    return p.write(obj, v);
}

// Only a Form lists its controls. Any other object, null included, gives an empty list, so the
// resizer records nothing for it.
std::vector<QObject*> Controls(const QObject* window) {
    if (const auto* form = qobject_cast<const Form*>(window)) return form->Controls();
    return {};
}

// The walk starts at obj itself, so a Form passed in is returned as it is. The result is null when
// no object on the parent chain is a Form.
Form* FormOf(const QObject* obj) {
    for (QObject* o = const_cast<QObject*>(obj); o; o = o->parent())
        if (auto* form = qobject_cast<Form*>(o)) return form;
    return nullptr;
}

// Controls built on a Form are parented to its client widget, not to the form widget. Any other
// container, null included, is returned unchanged.
QWidget* ClientOf(QWidget* container) {
    if (auto* form = qobject_cast<Form*>(container)) return form->Client();
    return container;
}

// ---- geometry in twips ---------------------------------------------------------------------------
int TwipsGeometry::Left() const { return left_.Read(widget_->x()); }
// Each getter hands the widget's present pixel value to its TwipsLength, whose Read gives the
// twips reported.
int TwipsGeometry::Top() const { return top_.Read(widget_->y()); }
int TwipsGeometry::Width() const { return width_.Read(widget_->width()); }
int TwipsGeometry::Height() const { return height_.Read(widget_->height()); }
void TwipsGeometry::SetLeft(int v) { widget_->move(left_.Write(v), widget_->y()); }
void TwipsGeometry::SetTop(int v) { widget_->move(widget_->x(), top_.Write(v)); }
// A negative width or height reaches the widget as zero pixels, while the length itself keeps the
// twips as they were written.
void TwipsGeometry::SetWidth(int v) { widget_->resize(std::max(0, width_.Write(v)), widget_->height()); }
void TwipsGeometry::SetHeight(int v) { widget_->resize(widget_->width(), std::max(0, height_.Write(v))); }
// All four lengths are recorded first, then applied in a single setGeometry call, so the widget
// gets one geometry change instead of a move followed by a resize.
void TwipsGeometry::Move(int left, int top, int width, int height) {
    const int x = left_.Write(left), y = top_.Write(top);
    const int w = std::max(0, width_.Write(width)), h = std::max(0, height_.Write(height));
    widget_->setGeometry(x, y, w, h);
}

// ---- ControlBase ---------------------------------------------------------------------------------
ControlBase::ControlBase(QWidget* self, const QString& name, int index, std::int32_t backColor,
                         std::int32_t foreColor)
    : self_(self), index_(index), backColor_(backColor), foreColor_(foreColor), geometry_(self) {
    // Each control lists its widget base before ControlBase, so self is already built and parented
    // to ClientOf(container). That lets FormOf find the form that records it, and lets an SSTab
    // parent adopt it.
    self->setObjectName(name);
    if (Form* form = FormOf(self)) form->AddControl(self);
    if (auto* tab = qobject_cast<SSTab*>(self->parentWidget())) tab->Adopt(self);
}

ControlBase::~ControlBase() = default;

QString ControlBase::Name() const { return self_->objectName(); }
// WA_ForceDisabled is set only by an explicit setEnabled(false) on this widget. A control inside a
// disabled container therefore still reads true here, where isEnabled would read false.
bool ControlBase::Enabled() const { return !self_->testAttribute(Qt::WA_ForceDisabled); }
void ControlBase::SetEnabled(bool enabled) { self_->setEnabled(enabled); }
// For a control its SSTab holds hidden, this reports the visibility last asked for rather than the
// widget's own state. isHidden, unlike isVisible, ignores hidden ancestors.
bool ControlBase::Visible() const {
    if (SSTab::HeldHidden(self_)) return SSTab::HeldVisible(self_);
    return !self_->isHidden();
}

void ControlBase::SetVisible(bool visible) {
    // A control of a tab that is not shown takes the value for when its tab is.
    if (SSTab::HeldHidden(self_))
        SSTab::SetHeldVisible(self_, visible);
    else
        self_->setVisible(visible);
}

void ControlBase::SetBackColor(std::int32_t color) {
    backColor_ = color;
    ApplyColors();
}

void ControlBase::SetForeColor(std::int32_t color) {
    foreColor_ = color;
    ApplyColors();
}

// Returns the nearest enclosing Form or control. Plain widgets in between, such as a form's client
// widget, are skipped. Null when there is none.
QObject* ControlBase::Container() const {
    for (QWidget* w = self_->parentWidget(); w; w = w->parentWidget()) {
        if (auto* form = qobject_cast<Form*>(w)) return form;
        if (dynamic_cast<ControlBase*>(w)) return w;
    }
    return nullptr;
}

// Colours are translated only here, so a system colour takes the palette as it is at this call. A
// later palette change shows only after the next ApplyColors.
void ControlBase::ApplyColors() {
    QPalette p = self_->palette();
    p.setColor(backRole_, ToQColor(backColor_));
    p.setColor(foreRole_, ToQColor(foreColor_));
    self_->setPalette(p);
    // A widget fills with its background role, which some (check boxes, option buttons) take
    // from the button colours: the role that holds BackColor is the one to fill with.
    if (fillBackground_) self_->setBackgroundRole(backRole_);
    // Set both ways, so that turning fill off (a transparent label) stops the widget painting its
    // background.
    self_->setAutoFillBackground(fillBackground_);
    self_->update();
}

// ---- Label -------------------------------------------------------------------------------------
Label::Label(QWidget* container, const QString& name, int index)
    : QLabel(ClientOf(container)), ControlBase(this, name, index, vbButtonFace, vbButtonText) {
    // Plain text shows a caption with markup characters exactly as typed. SetAlignment(0) gives
    // the default left, top alignment.
    setTextFormat(Qt::PlainText);
    SetAlignment(0);
    ApplyColors();
}

void Label::SetCaption(const QString& caption) {
    setText(caption);
    if (autoSize_) FitToText();
}

// 1 is right, 2 is centre, and any other value is left. The text is always aligned to the top.
void Label::SetAlignment(int alignment) {
    alignment_ = alignment;
    const Qt::Alignment h = alignment == 1 ? Qt::AlignRight : alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    setAlignment(h | Qt::AlignTop);
}

void Label::SetBackStyle(int style) {
    backStyle_ = style;
    ApplyColors();
}

// Turning auto-size off leaves the present size as it is.
void Label::SetAutoSize(bool on) {
    autoSize_ = on;
    if (on) FitToText();
}

void Label::SetWordWrap(bool on) {
    setWordWrap(on);
    if (autoSize_) FitToText();
}

// With word wrap the width stays and only the height fits the text at that width. Without it both
// come from sizeHint. Sizes go through the twips setters so the recorded lengths agree with the
// widget.
void Label::FitToText() {
    const QSize hint = wordWrap() ? QSize(width(), heightForWidth(width())) : sizeHint();
    SetWidth(PixelsToTwips(hint.width()));
    SetHeight(PixelsToTwips(hint.height()));
}

// A transparent back style turns fill off so the parent shows through. Any other style fills with
// BackColor.
void Label::ApplyColors() {
    fillBackground_ = backStyle_ != vbTransparent;
    ControlBase::ApplyColors();
}

// ---- CommandButton -------------------------------------------------------------------------------
CommandButton::CommandButton(QWidget* container, const QString& name, int index)
    : QPushButton(ClientOf(container)), ControlBase(this, name, index, vbButtonFace, vbButtonText) {
    // BackColor and ForeColor go to the button roles. Fill stays off so the style paints the face
    // itself.
    backRole_ = QPalette::Button;
    foreRole_ = QPalette::ButtonText;
    fillBackground_ = false;
    ApplyColors();
}

// ---- TextBox -------------------------------------------------------------------------------------
TextBox::TextBox(QWidget* container, const QString& name, int index)
    : QLineEdit(ClientOf(container)), ControlBase(this, name, index, vbWindowBackground, vbWindowText) {
    backRole_ = QPalette::Base;
    foreRole_ = QPalette::Text;
    fillBackground_ = false;
    ApplyColors();
}

// ---- CheckBox, OptionButton ----------------------------------------------------------------------
CheckBox::CheckBox(QWidget* container, const QString& name, int index)
    : QCheckBox(ClientOf(container)), ControlBase(this, name, index, vbButtonFace, vbButtonText) {
    // stateChanged fires for every change, including SetValue from code, so Click is raised for
    // those too.
    connect(this, &QCheckBox::stateChanged, this, [this](int) { emit Click(); });
    ApplyColors();
}

int CheckBox::Value() const {
    switch (checkState()) {
        case Qt::Checked: return vbChecked;
        case Qt::PartiallyChecked: return vbGrayed;
        default: return vbUnchecked;
    }
}

// Tristate is switched on only when grayed is asked for, and then stays on. Any value other than
// checked or grayed unchecks the box.
void CheckBox::SetValue(int value) {
    if (value == vbGrayed) setTristate(true);
    setCheckState(value == vbChecked ? Qt::Checked : value == vbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
}

OptionButton::OptionButton(QWidget* container, const QString& name, int index)
    : QRadioButton(ClientOf(container)), ControlBase(this, name, index, vbButtonFace, vbButtonText) {
    // toggled fires for the button turned off as well as the one turned on, so Click comes only
    // from the one that becomes checked.
    connect(this, &QRadioButton::toggled, this, [this](bool on) {
        if (on) emit Click();
    });
    ApplyColors();
}

// ---- Frame, PictureBox -----------------------------------------------------------------------------
Frame::Frame(QWidget* container, const QString& name, int index)
    : QGroupBox(ClientOf(container)), ControlBase(this, name, index, vbButtonFace, vbButtonText) {
    ApplyColors();
}

// setTitle makes the group box recompute its margins, so a borderless frame drops them again
// afterwards.
void Frame::SetCaption(const QString& caption) {
    setTitle(caption);
    DropMargins();
}

// Any style other than none counts as fixed single. The StyleChange event goes to
// QGroupBox::changeEvent directly so the base restores its style margins after DropMargins had
// zeroed them.
void Frame::SetBorderStyle(int style) {
    borderStyle_ = style == vbBSNone ? vbBSNone : vbFixedSingle;
    setFlat(borderStyle_ == vbBSNone);
    if (borderStyle_ == vbBSNone) {
        DropMargins();
    } else {
        // The group box works its margins out again from the style.
        QEvent change(QEvent::StyleChange);
        QGroupBox::changeEvent(&change);
    }
    updateGeometry();
    update();
}

// The group box sets its margins from the style whenever its title, font or style change; a
// frame without a border keeps none.
void Frame::DropMargins() {
    if (borderStyle_ == vbBSNone) setContentsMargins(0, 0, 0, 0);
}

// The base resets the margins on a font or style change, so a borderless frame clears them again
// after it.
void Frame::changeEvent(QEvent* event) {
    QGroupBox::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) DropMargins();
}

void Frame::paintEvent(QPaintEvent* event) {
    // Without a border only the background shows (filled by the widget itself).
    if (borderStyle_ != vbBSNone) QGroupBox::paintEvent(event);
}

PictureBox::PictureBox(QWidget* container, const QString& name, int index)
    : QFrame(ClientOf(container)), ControlBase(this, name, index, vbButtonFace, vbButtonText) {
    detail::InstallAccessibleInterfaces();
    ApplyColors();
}

void PictureBox::SetPicture(const QPixmap& picture) {
    picture_ = picture;
    update();
}

// The picture is drawn at the top-left at its own size, over what the frame painted, without
// scaling.
void PictureBox::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (picture_.isNull()) return;
    QPainter p(this);
    p.drawPixmap(0, 0, picture_);
}

// ---- ComboBox, ListBox, ListView, TreeView, RichTextBox ------------------------------------------------
namespace {
// The controls that show data paint their own background in the base colour.
void UseDataColors(QPalette::ColorRole& back, QPalette::ColorRole& fore, bool& fill) {
    // Shared by the data controls: BackColor and ForeColor use the Base and Text roles, and fill
    // stays off because these widgets paint that background themselves.
    back = QPalette::Base;
    fore = QPalette::Text;
    fill = false;
}
}  // namespace

ComboBox::ComboBox(QWidget* container, const QString& name, int index)
    : QComboBox(ClientOf(container)), ControlBase(this, name, index, vbWindowBackground, vbWindowText) {
    UseDataColors(backRole_, foreRole_, fillBackground_);
    ApplyColors();
}

// An editable box takes any text. A fixed list selects the first item matching exactly, with case
// counted, and keeps its selection when nothing matches.
void ComboBox::SetText(const QString& t) {
    if (isEditable()) {
        setEditText(t);
        return;
    }
    const int i = findText(t);
    if (i >= 0) setCurrentIndex(i);
}

ListBox::ListBox(QWidget* container, const QString& name, int index)
    : QListWidget(ClientOf(container)), ControlBase(this, name, index, vbWindowBackground, vbWindowText) {
    UseDataColors(backRole_, foreRole_, fillBackground_);
    ApplyColors();
}

// Gives an empty string when no item is current.
QString ListBox::Text() const { return currentItem() ? currentItem()->text() : QString(); }

ListView::ListView(QWidget* container, const QString& name, int index)
    : QTreeWidget(ClientOf(container)), ControlBase(this, name, index, vbWindowBackground, vbWindowText) {
    UseDataColors(backRole_, foreRole_, fillBackground_);
    // Hides the branch decoration, so list-view items show as flat rows.
    setRootIsDecorated(false);
    ApplyColors();
}

TreeView::TreeView(QWidget* container, const QString& name, int index)
    : QTreeView(ClientOf(container)),
      ControlBase(this, name, index, vbWindowBackground, vbWindowText),
      items_(new QStandardItemModel(this)) {
    UseDataColors(backRole_, foreRole_, fillBackground_);
    setModel(items_);
    setHeaderHidden(true);
    ApplyColors();
}

// Gives null once setModel has put another model in place, so callers never fill a model the view
// no longer shows.
QStandardItemModel* TreeView::Items() const { return model() == items_ ? items_ : nullptr; }

// The view resets itself when its model is reset (or replaced), leaving no node current; so does
// the selection, after the view. The first node is made current once both are done.
void TreeView::reset() {
    // The queued call runs after the current event is handled, by which time the selection model
    // has also reset.
    QTreeView::reset();
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (model() && !currentIndex().isValid() && model()->rowCount() > 0) setCurrentIndex(model()->index(0, 0));
        },
        Qt::QueuedConnection);
}

void TreeView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTreeView::currentChanged(current, previous);
    // The view makes a node current without selecting it when it first takes the focus; the node
    // then shows only a focus band that is hard to see on most colours.
    QItemSelectionModel* selection = selectionModel();
    // Only in single selection and only when the row is not already selected; ClearAndSelect with
    // Rows then selects the whole row.
    if (current.isValid() && selection && selectionMode() == SingleSelection && !selection->isSelected(current))
        selection->select(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Walks every level depth-first from the invisible root, using a stack in place of recursion, and
// sets the brush on column 0 of each node. Nodes added later do not get it.
void TreeView::SetNodesBackColor(std::int32_t color) {
    QAbstractItemModel* m = model();
    if (!m) return;
    const QBrush brush(ToQColor(color));
    std::vector<QModelIndex> pending{QModelIndex()};
    while (!pending.empty()) {
        const QModelIndex parent = pending.back();
        pending.pop_back();
        for (int r = 0; r < m->rowCount(parent); ++r) {
            const QModelIndex node = m->index(r, 0, parent);
            m->setData(node, brush, Qt::BackgroundRole);
            pending.push_back(node);
        }
    }
}

RichTextBox::RichTextBox(QWidget* container, const QString& name, int index)
    : QTextEdit(ClientOf(container)), ControlBase(this, name, index, vbWindowBackground, vbWindowText) {
    UseDataColors(backRole_, foreRole_, fillBackground_);
    // Pasted or dropped rich text comes in as plain text.
    setAcceptRichText(false);
    ReadableByKeyboard(this);
    ApplyColors();
}

namespace {

// Gives a text box that has just become read-only the keyboard's caret back. The box takes its
// read-only interaction (mouse selection only) before it tells of the change, so the keyboard's
// part is added here, every time.
class KeyboardReading : public QObject {
public:
    // ReadableByKeyboard looks for this object name to avoid installing a second filter on the
    // same box.
    explicit KeyboardReading(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("KeyboardReading")); }
    // Acts only on a read-only box. An editable box keeps the interaction flags the widget gave
    // it.
    static void Apply(QObject* box) {
        if (auto* edit = qobject_cast<QTextEdit*>(box)) {
            if (edit->isReadOnly())
                edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) {
            if (plain->isReadOnly())
                plain->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ReadOnlyChange) Apply(watched);
        // The filter never consumes the event; it only adds to what the box has already done.
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void ReadableByKeyboard(QWidget* textBox) {
    // Null boxes, and boxes that already have the filter, are left alone. The filter is a child of
    // the box, so it is deleted with it. Apply runs at once in case the box is read-only already.
    if (!textBox || textBox->findChild<QObject*>(QStringLiteral("KeyboardReading"), Qt::FindDirectChildrenOnly)) return;
    textBox->installEventFilter(new KeyboardReading(textBox));
    KeyboardReading::Apply(textBox);
}

// setPlainText replaces the paragraphs and their formats, so the stored alignment is applied
// again.
void RichTextBox::SetText(const QString& t) {
    setPlainText(t);
    SetSelAlignment(alignment_);
}

// The alignment is merged into every paragraph of the document, using the same codes as Label: 1
// right, 2 centre, anything else left.
void RichTextBox::SetSelAlignment(int alignment) {
    alignment_ = alignment;
    const Qt::Alignment a = alignment == 1 ? Qt::AlignRight : alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    QTextCursor cursor(document());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setAlignment(a);
    cursor.mergeBlockFormat(format);
}

// ---- Menu ----------------------------------------------------------------------------------------
Menu::Menu(Form* form, const QString& name, int index) : QAction(form) {
    // A top-level item goes on the form's menu bar. The form owns the action, so it is deleted
    // with the form.
    Init(name, index);
    form->MenuBar()->addAction(this);
}

Menu::Menu(Menu* parent, const QString& name, int index) : QAction(parent) {
    Init(name, index);
    // A child item goes into its parent's drop-down, which SubMenu makes on first use.
    parent->SubMenu()->addAction(this);
}

void Menu::Init(const QString& name, int index) {
    setObjectName(name);
    index_ = index;
    connect(this, &QAction::triggered, this, [this] { emit Click(); });
    // FormOf follows the QObject parents, so an item under other menus reaches the form through
    // their actions and is recorded there.
    if (Form* form = FormOf(this)) form->AddControl(this);
}

void Menu::SetCaption(const QString& caption) {
    // A caption of "-" makes a separator. The text is still stored, so reading the caption back
    // gives "-".
    setSeparator(caption == QLatin1String("-"));
    setText(caption);
}

void Menu::SetChecked(bool on) {
    // Once SetChecked is called the item stays checkable, even after it is set to false.
    setCheckable(true);
    setChecked(on);
}

QMenu* Menu::SubMenu() {
    if (!subMenu_) {
        // A QMenu needs a widget parent, and the action is not a widget, so the drop-down belongs
        // to the form. It is named after the item with "_items" appended.
        subMenu_ = new QMenu(FormOf(this));
        subMenu_->setObjectName(objectName() + QLatin1String("_items"));
        setMenu(subMenu_);
    }
    return subMenu_;
}

}  // namespace tovcore::ui
