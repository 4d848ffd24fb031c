#pragma once
// The main window on the offscreen platform with stand-ins for what it
// hands to the outside: a program starter and a sound player that record
// what would run, a dialog runner that answers for the user, and settings
// in a file of the test's own.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QMenu>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Panora/FrameDump.h"
#include "Panora/Panora.h"
#include "demo/Dialogs.h"
#include "demo/OrlantaUnit.h"
#include "demo/ProgramStarter.h"
#include "demo/Settings.h"
#include "demo/SoundPlayer.h"
#include "support/TestSupport.h"

namespace demotest {

class RecordingStarter : public demo::ProgramStarter {
 public:
  bool Start(const QString& program, const QStringList& arguments) override {
    Calls.push_back("start " + program.toStdString() +
                    (arguments.isEmpty() ? "" : " | " + arguments.join(" | ").toStdString()));
    return Works;
  }
  bool OpenWithDesktop(const QUrl& url) override {
    Calls.push_back("desktop " + url.toString().toStdString());
    return Works;
  }
  std::vector<std::string> Calls;
  bool Works = true;  // false: as on a desktop without the program or handler
};

// Records the calls; a test delivers the player's notices with Notify.
class RecordingPlayer : public demo::SoundPlayer {
 public:
  void PlayOnce(const QString& file) override { Calls.push_back("once " + file.toStdString()); }
  void Open(const QString& file) override { Calls.push_back("open " + file.toStdString()); }
  void Play() override { Calls.push_back("play"); }
  void Close() override { Calls.push_back("close"); }
  void Notify(bool success = true) {
    if (OnNotify) OnNotify(success);
  }
  std::vector<std::string> Calls;
};

class ScriptedDialogs : public demo::DialogRunner {
 public:
  // Shows the dialog (as exec would) and answers for the user.
  int Exec(QDialog& dialog) override {
    ++Shown;
    dialog.setAttribute(Qt::WA_DontShowOnScreen);
    dialog.show();
    const int result = OnExec ? OnExec(dialog) : QDialog::Rejected;
    dialog.hide();
    return result;
  }
  bool ExecPrint(QPrintDialog& dialog) override { return OnPrint ? OnPrint(dialog) : false; }
  void ExecPreview(QPrintPreviewDialog& dialog) override {
    if (OnPreview) OnPreview(dialog);
  }
  QString OpenFileName(QWidget*, const QString& directory, const QString& filter) override {
    OpenDirectory = directory;
    OpenFilter = filter;
    return FileToOpen;
  }
  void Popup(QMenu& menu, QPoint) override { PopupActions = menu.actions(); }

  std::function<int(QDialog&)> OnExec;
  std::function<bool(QPrintDialog&)> OnPrint;
  std::function<void(QPrintPreviewDialog&)> OnPreview;
  QString FileToOpen, OpenDirectory, OpenFilter;
  QList<QAction*> PopupActions;
  int Shown = 0;
};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings = std::make_unique<demo::Settings>(QString::fromStdString(dir.Path() + "/settings.ini"));
    Make();
  }
  void TearDown() override {
    window.reset();
    QCoreApplication::processEvents();
    testsupport::TakeReports();
  }
  void Make() {
    window.reset();
    window = std::make_unique<demo::TForm1>(demo::WindowServices{&starter, &player, &dialogs, settings.get()});
    window->setAttribute(Qt::WA_DontShowOnScreen);
    window->resize(800, 600);
    window->show();
    QCoreApplication::processEvents();
    testsupport::TakeReports();
  }
  std::string Write(const std::string& name, const std::string& text) { return dir.Write(name, text); }
  bool Open(const std::string& name) {
    const bool ok = window->OpenDocument(dir.Path() + "/" + name);
    QCoreApplication::processEvents();
    return ok;
  }
  Panora::TPanora& P() { return *window->Panora; }
  void Click(const std::string& url, const std::string& target = {}, int frame = 1) {
    Panora::ClickLinkInFrame(P(), frame, url, target);
    QCoreApplication::processEvents();
  }
  // The resolved real name of a file of the test folder.
  std::string Real(const std::string& name) { return dir.Path() + "/" + name; }

  testsupport::TempDir dir;
  RecordingStarter starter;
  RecordingPlayer player;
  ScriptedDialogs dialogs;
  std::unique_ptr<demo::Settings> settings;
  std::unique_ptr<demo::TForm1> window;
};

inline std::string Page(const std::string& title, const std::string& body = "<p>Some text here.") {
  return "<html><head><title>" + title + "</title></head><body>" + body + "</body></html>\n";
}

}  // namespace demotest
