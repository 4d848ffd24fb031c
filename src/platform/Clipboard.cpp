/*
 * Passes plain text between the engine's strings and Qt's clipboard; with no clipboard, writing
 * does nothing and reading returns an empty value.
 */
#include "platform/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace platform {

void SetClipboardText(const TChar* text, int count) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return;
  // A negative count is taken as zero.
  clipboard->setText(ToQString(text, count < 0 ? 0 : count), QClipboard::Clipboard);
}

TText ClipboardText() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return {};
  return FromQString(clipboard->text(QClipboard::Clipboard));
}

}  // namespace platform
