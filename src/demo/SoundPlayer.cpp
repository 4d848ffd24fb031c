/*
 * Plays link sounds and a page's background sound on two separate Qt players, so that starting one
 * does not stop the other. waiting_ records which notice the background side still owes: a status
 * that does not match it is ignored, and giving the notice clears it.
 */
#include "SoundPlayer.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>

namespace demo {

QtSoundPlayer::QtSoundPlayer(QObject* parent) : QObject(parent) {}

QtSoundPlayer::~QtSoundPlayer() {
  // No notice may reach an owner that is going away.
  OnNotify = nullptr;
  if (once_) once_->stop();
  if (background_) background_->stop();
}

// The players are made at the first sound: pages without sounds never start
// the media framework.
void QtSoundPlayer::MakePlayers() {
  // Both players are made together, so background_ stands for the pair.
  if (background_) return;
  once_ = new QMediaPlayer(this);
  onceOutput_ = new QAudioOutput(this);
  background_ = new QMediaPlayer(this);
  backgroundOutput_ = new QAudioOutput(this);
  once_->setAudioOutput(onceOutput_);
  background_->setAudioOutput(backgroundOutput_);
  connect(background_, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
    if (status == QMediaPlayer::LoadedMedia && waiting_ == Waiting::Loaded)
      Notify(true);
    else if (status == QMediaPlayer::EndOfMedia && waiting_ == Waiting::End)
      Notify(true);
    else if (status == QMediaPlayer::InvalidMedia && waiting_ != Waiting::Nothing)
      Notify(false);
  });
  // One failure may raise both this signal and InvalidMedia; the first notice clears waiting_, so
  // the second is dropped.
  connect(background_, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error, const QString&) {
    if (error != QMediaPlayer::NoError && waiting_ != Waiting::Nothing) Notify(false);
  });
}

void QtSoundPlayer::PlayOnce(const QString& file) {
  MakePlayers();
  once_->stop();
  once_->setSource(QUrl::fromLocalFile(file));
  once_->play();
}

void QtSoundPlayer::Open(const QString& file) {
  MakePlayers();
  background_->stop();
  waiting_ = Waiting::Loaded;
  background_->setSource(QUrl::fromLocalFile(file));
  // A file that was loaded before may already be there without a new status.
  if (background_->mediaStatus() == QMediaPlayer::LoadedMedia)
    QMetaObject::invokeMethod(
        this,
        [this] {
          // By now the status signal may have given the notice, or Close may have been called, so
          // waiting_ is tested again.
          if (waiting_ == Waiting::Loaded) Notify(true);
        },
        Qt::QueuedConnection);
}

void QtSoundPlayer::Play() {
  if (!background_) return;
  waiting_ = Waiting::End;
  background_->setPosition(0);
  background_->play();
}

void QtSoundPlayer::Close() {
  // Cleared first, so that status changes caused by stopping and unloading give no notice.
  waiting_ = Waiting::Nothing;
  if (!background_) return;
  background_->stop();
  background_->setSource(QUrl());
}

void QtSoundPlayer::Notify(bool success) {
  // Cleared before the call, because the handler may call Play, whose Waiting::End would otherwise
  // be wiped and the end never reported.
  waiting_ = Waiting::Nothing;
  if (OnNotify) OnNotify(success);
}

}  // namespace demo
