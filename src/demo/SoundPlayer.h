#pragma once
// The program's sound output. Two players in one:
// - PlayOnce: a sound link; plays the file at once, stopping the sound an
//   earlier link started, and reports nothing.
// - Open / Play / Close: the background sound of a page. Open loads a file
//   and reports OnNotify(true) when it is ready; Play plays it from the start
//   and reports OnNotify(true) when it has played to its end; a file that
//   cannot be read or played reports OnNotify(false). Close stops it.
// Notices always come later, from the event loop, never from inside a call.
// QtSoundPlayer plays through Qt Multimedia; tests put a recording stand-in
// in its place.
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QAudioOutput;
class QMediaPlayer;

namespace demo {

class SoundPlayer {
 public:
  virtual ~SoundPlayer() = default;
  virtual void PlayOnce(const QString& file) = 0;
  virtual void Open(const QString& file) = 0;
  virtual void Play() = 0;
  virtual void Close() = 0;
  std::function<void(bool success)> OnNotify;
};

class QtSoundPlayer : public QObject, public SoundPlayer {
  Q_OBJECT

 public:
  explicit QtSoundPlayer(QObject* parent = nullptr);
  ~QtSoundPlayer() override;

  void PlayOnce(const QString& file) override;
  void Open(const QString& file) override;
  void Play() override;
  void Close() override;

 private:
  void Notify(bool success);
  void MakePlayers();

  QMediaPlayer* once_ = nullptr;
  QAudioOutput* onceOutput_ = nullptr;
  QMediaPlayer* background_ = nullptr;
  QAudioOutput* backgroundOutput_ = nullptr;
  // Open waits for the file to be loaded, Play for its end.
  enum class Waiting { Nothing, Loaded, End } waiting_ = Waiting::Nothing;
};

}  // namespace demo
