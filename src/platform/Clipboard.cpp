#include "platform/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include "platform/Text1252.h"

namespace platform {

void SetClipboardText(const char* bytes, int count) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return;
  clipboard->setText(ToQString(bytes, count < 0 ? 0 : count), QClipboard::Clipboard);
}

std::string ClipboardText() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return {};
  return FromQString(clipboard->text(QClipboard::Clipboard));
}

}  // namespace platform
