/*
 * Opens a file or web address through the launcher, first checking that a file exists; a missing
 * file or a type nothing opens is reported in a message box and returns false.
 */
#include "app/frame/ShellDocument.h"

#include <filesystem>

#include "app/core/Program.h"

namespace quillet {

bool ShellDocument(Program& program, const std::string& document, bool webPage) {
    Services& services = program.services;
    // Only a file is looked for on disk; a web address goes straight to the launcher.
    if (!webPage) {
        std::error_code ec;
        if (!std::filesystem::exists(document, ec)) {
            services.messageBox->Show(document + " File not found", vbOKOnly, "", align::kCenter);
            return false;
        }
    }
    const bool taken = webPage ? services.launcher->OpenUrl(document) : services.launcher->OpenDocument(document);
    if (!taken)
        services.messageBox->Show("No application is associated with this file type.", vbOKOnly, "", align::kCenter);
    return taken;
}

}  // namespace quillet
