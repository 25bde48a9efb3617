#include "app/toolwindow/SnippetEditor.h"

#include <filesystem>
#include <system_error>

#include <QCloseEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "app/services/Services.h"
#include "platform/fileio.h"
#include "platform/text.h"

namespace quillet::toolwindow {

QString SnippetEditor::DecodeSnippet(const std::string& bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r') {
            text += '\n';
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        } else {
            text += bytes[i];
        }
    }
    return QString::fromStdString(platform::Cp1252ToUtf8(text));
}

bool SnippetEditor::EncodeSnippet(const QString& text, std::string& bytes) {
    bool lossless = true;
    const std::string cp = platform::Utf8ToCp1252(text.toStdString(), &lossless);
    if (!lossless) return false;
    bytes.clear();
    bytes.reserve(cp.size() + cp.size() / 16 + 2);
    for (char c : cp) {
        if (c == '\n') bytes += '\r';
        bytes += c;
    }
    // Every line ends, the last one too: Add Code puts each snippet on lines of its own.
    if (!bytes.empty() && bytes.back() != '\n') bytes += "\r\n";
    return true;
}

SnippetEditor::SnippetEditor(const std::string& path, const QString& title, MessageBoxService& messages, QWidget* parent)
    : tovcore::ui::Form("frmSnippet", parent), path_(path), name_(title), messages_(messages) {
    setWindowFlags(Qt::Window);  // a window of its own, over the window that opened it
    SetTag("frmSnippet");
    setAttribute(Qt::WA_DeleteOnClose);
    // The window says what it is: a screen reader announces a window named by its title.
    SetCaption(title + tr(" - Snippet Editor"));
    QWidget* client = Client();
    edit_ = new QPlainTextEdit(client);
    edit_->setObjectName("txtSnippet");
    edit_->setAccessibleName(title);
    edit_->setLineWrapMode(QPlainTextEdit::NoWrap);
    edit_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    std::string bytes;
    if (platform::ReadFileBytes(path_, bytes)) edit_->setPlainText(DecodeSnippet(bytes));
    edit_->document()->setModified(false);

    save_ = new QPushButton(tr("&Save"), client);
    save_->setObjectName("cmdSave");
    save_->setAccessibleName(QStringLiteral("Save"));
    close_ = new QPushButton(tr("&Close"), client);
    close_->setObjectName("cmdClose");
    close_->setAccessibleName(QStringLiteral("Close"));
    connect(save_, &QPushButton::clicked, this, [this] { Save(); });
    connect(close_, &QPushButton::clicked, this, &QWidget::close);
    // Escape closes the editor as the Close button does (asking about unsaved text).
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setObjectName("EscapeCloses");
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(save_);
    buttons->addWidget(close_);
    auto* layout = new QVBoxLayout(client);
    layout->addWidget(edit_, 1);
    layout->addLayout(buttons);
    resize(720, 420);
}

bool SnippetEditor::Modified() const { return edit_->document()->isModified(); }

bool SnippetEditor::Save() {
    std::string bytes;
    // The raw text keeps a no-break space as it is (the plain text would turn it into a blank).
    QString text = edit_->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n')).replace(QChar::LineSeparator, QLatin1Char('\n'));
    if (!EncodeSnippet(text, bytes)) {
        messages_.Show("The snippet holds characters that a Visual Basic file cannot hold; it was not saved.", vbOKOnly,
                       "", align::kCenter);
        return false;
    }
    // The snippet folder is the user's alone; a snippet that is a symbolic link stays one: the file
    // it leads to is written.
    platform::MakePrivateFolders(platform::FolderOf(path_));
    const std::string target = platform::LinkTarget(path_);
    std::string why = "its symbolic links lead round in a circle";
    std::error_code ec;
    if (!target.empty()) std::filesystem::create_directories(platform::FolderOf(target), ec);
    if (target.empty() || !platform::WriteFileAtomic(target, bytes, &why)) {
        messages_.Show("The snippet " + path_ + " could not be saved: " + why, vbOKOnly, "", align::kCenter);
        return false;
    }
    edit_->document()->setModified(false);
    emit Saved(path_);
    return true;
}

void SnippetEditor::closeEvent(QCloseEvent* event) {
    if (Modified()) {
        const std::int32_t answer = messages_.Show("Save the changes to " + name_.toStdString() + "?",
                                                   vbYesNoCancel | vbQuestion, "", align::kCenter);
        if (answer == kYes) {
            if (!Save()) {
                event->ignore();
                return;
            }
        } else if (answer != kNo) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

}  // namespace quillet::toolwindow
