// Sound files to chronicles in a new window and curves to sound files, driven
// through the window's commands with the dialogs answered by the test.
#include "SoundCommands.h"
#include "OutputFixture.h"
#include "WaveFile.h"

#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <fstream>
#include <sstream>

using namespace relvista;

namespace {

// Builds a PCM WAVE file in memory: "RIFF", the size of the rest, a 16-byte "fmt " chunk, then a
// "data" chunk of little-endian 16-bit values. For stereo, the caller passes the channels already
// interleaved.
std::string wave16(int channels, int rate, const std::vector<int>& values) {
  std::string s = "RIFF";
  // Writes the low byte first. A negative value keeps the low 16 bits of its two's complement, so
  // -1 becomes FF FF.
  auto p16 = [&s](int v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
  };
  auto p32 = [&s](std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
      s += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  // Two bytes per value. The channel count does not enter here, because values already holds every
  // channel's samples.
  const auto bytes = static_cast<std::uint32_t>(values.size() * 2);
  // 36 covers "WAVE", the fmt chunk's 8-byte header and 16-byte body, and the data chunk's 8-byte
  // header. With 3 values the data is 6 bytes, so the total is 42.
  p32(36 + bytes);
  s += "WAVEfmt ";
  p32(16);
  // Format tag 1, PCM, sits at byte offset 20 of the file. The float case below overwrites exactly
  // this byte.
  p16(1);
  p16(channels);
  p32(static_cast<std::uint32_t>(rate));
  // Byte rate is the rate times 2 bytes times the channels: 8000 Hz mono gives 16000.
  p32(static_cast<std::uint32_t>(rate * 2 * channels));
  p16(2 * channels);
  p16(16);
  s += "data";
  // The data size occupies bytes 40 to 43. The truncated case rewrites byte 40, the low byte.
  p32(bytes);
  for (int v : values)
    p16(v);
  return s;
}

// Reads whitespace-separated integers until the end or the first token that does not parse. A file
// that is missing gives an empty vector.
std::vector<int> readInts(const QString& path) {
  std::ifstream in(path.toStdString());
  std::vector<int> v;
  int x;
  while (in >> x)
    v.push_back(x);
  return v;
}

// Matches the whole caption, & accelerator included, and returns nullptr when no action carries
// it.
QAction* find(const QList<QAction*>& actions, const QString& caption) {
  for (QAction* a : actions)
    if (a->text() == caption) return a;
  return nullptr;
}

// Replaces each SoundDialogs hook with a lambda that answers from this fixture's fields and
// records the call. The saved hooks are restored in TearDown.
class SoundCommandsTest : public OutputFixture {
protected:
  void SetUp() override {
    OutputFixture::SetUp();
    // The whole hook set is copied before any hook is overwritten, so TearDown can put back every
    // one of them.
    saved = SoundDialogs;
    // Records the wave path, replaces the proposed main file name only when mainName is set, keeps
    // the proposed side names, and answers acceptText.
    SoundDialogs.askTextFiles = [this](QWidget*, const QString& wave, const WaveHeader&, QString& m,
                                       QString& l, QString& r) {
      asked << wave;
      m = mainName.isEmpty() ? m : mainName;
      (void)l;
      (void)r;
      return acceptText;
    };
    // Instead of making a sound, records the path that would be played.
    SoundDialogs.play = [this](const QString& path) { played << path; };
    // Overwrites the caller's choice with the fixture's choice, so each case decides the channels,
    // bits and rate.
    SoundDialogs.askSound = [this](QWidget*, CurveSoundChoice& c) {
      c = choice;
      return acceptSound;
    };
    // An empty savePath stands for a save dialog that was cancelled.
    SoundDialogs.saveWave = [this](QWidget*) { return savePath; };
  }
  void TearDown() override {
    SoundDialogs = saved;
    OutputFixture::TearDown();
  }
  QString writeWave(const QString& name, const std::string& bytes) {
    const QString path = dir.filePath(name);
    // Binary mode, so the bytes land in the file unchanged.
    std::ofstream(path.toStdString(), std::ios::binary) << bytes;
    return path;
  }
  // Messages from the conversion are collected in messages. A window that was made is passed to
  // hook before the test uses it.
  TForm1* convert(const QString& path) {
    TForm1* made = ConvertWaveFile(main.get(), path, [this](const QString& m) { messages << m; });
    if (made) hook(made);
    return made;
  }

  SoundHooks saved;
  QStringList asked, played;
  QString mainName, savePath;
  bool acceptText = true, acceptSound = true;
  CurveSoundChoice choice;
};

// 24000 samples of a sawtooth that repeats every 100 samples, covering 3 s at 8000 Hz.
TEST_F(SoundCommandsTest, MonoSoundBecomesAChronicleInANewWindow) {
  std::vector<int> values;
  for (int i = 0; i < 8000 * 3; ++i)
    values.push_back((i % 100) * 300 - 15000); // 3 s at 8000 Hz
  const QString wave = writeWave("son.wav", wave16(1, 8000, values));
  const int before = static_cast<int>(main->openWindows().size());
  TForm1* made = convert(wave);
  ASSERT_NE(made, nullptr) << messages.join('\n').toStdString();
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
  EXPECT_EQ(static_cast<int>(main->openWindows().size()), before + 1);
  EXPECT_EQ(made->windowTitle(), QString::number(made->number()) + " : conversion WAV -> Relvista");
  // The text file takes the wave's name with .txt beside it, and holds one value per sample in
  // file order.
  EXPECT_EQ(readInts(dir.filePath("son.txt")), values);
  ASSERT_EQ(made->Curves.size(), 1u);
  auto* chronicle = dynamic_cast<GCC*>(&made->Curves.at(0));
  ASSERT_NE(chronicle, nullptr);
  EXPECT_EQ(chronicle->Type, 'C');
  EXPECT_EQ(chronicle->Reglage1, "0");
  // The points' abscissas step by 1/8000 from 0, so the last one is 23999/8000, about 2.999875 s.
  EXPECT_EQ(chronicle->Reglage2, "1/8000");
  ASSERT_EQ(chronicle->Points.size(), values.size());
  EXPECT_NEAR(chronicle->Points.back().x, (values.size() - 1) / 8000.0, 1e-9);
  GCRepere& f = made->Frame();
  EXPECT_DOUBLE_EQ(f.GrH.Xinf, 0);
  // The horizontal range covers the whole sound: 24000 samples at 8000 Hz give 3 s.
  EXPECT_DOUBLE_EQ(f.GrH.Xsup, 3);
  EXPECT_EQ(f.GrH.Lateral, 1);
  EXPECT_EQ(f.GrV.Lateral, 1);
  EXPECT_EQ(f.GrH.Decalage, 40);
  EXPECT_EQ(f.GrV.Decalage, 20);
  // Three seconds: a rounded tenth of 0 gives way to a round step; the samples' step is a round
  // tenth of their spread.
  EXPECT_EQ(f.GrH.Pas1, "0.2");
  // The samples spread over 29700, and the step settles on the round value 2000.
  EXPECT_EQ(f.GrV.Pas1, "2000");
  // The ordinates were adjusted to the samples, far outside the first [-1, 1].
  EXPECT_LE(f.GrV.Xinf, -15000);
  EXPECT_GE(f.GrV.Xsup, 14700);
}

// The values are interleaved first channel, second channel. The whole file keeps that order; _g
// takes the first channel's values and _d the second's.
TEST_F(SoundCommandsTest, StereoSoundSplitsItsChannels) {
  const QString wave = writeWave("st.wav", wave16(2, 11025, {1, -1, 2, -2, 3, -3}));
  ASSERT_NE(convert(wave), nullptr) << messages.join('\n').toStdString();
  EXPECT_EQ(readInts(dir.filePath("st.txt")), (std::vector<int>{1, -1, 2, -2, 3, -3}));
  EXPECT_EQ(readInts(dir.filePath("st_g.txt")), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(readInts(dir.filePath("st_d.txt")), (std::vector<int>{-1, -2, -3}));
}

// Builds the header directly and checks the names the dialog proposes: ".wav" becomes ".txt", and
// the _g and _d side files are enabled only for two channels.
TEST_F(SoundCommandsTest, TextDialogPresetsTheNames) {
  struct Case {
    int channels;
    bool sides;
  } cases[] = {{1, false}, {2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.channels);
    WaveHeader h;
    h.Channels = static_cast<std::uint16_t>(c.channels);
    h.BitsPerSample = 16;
    h.BlockAlign = static_cast<std::uint16_t>(2 * c.channels);
    h.SampleRate = 22050;
    // The dialog is built on a path that does not exist; only the names it proposes are checked.
    TWavToTxt d("/data/voix.wav", h);
    EXPECT_EQ(d.windowTitle(), "Wav --> Texte");
    EXPECT_EQ(d.mainFile()->text(), "/data/voix.txt");
    EXPECT_EQ(d.leftFile()->isEnabled(), c.sides);
    EXPECT_EQ(d.rightFile()->isEnabled(), c.sides);
    if (c.sides) {
      EXPECT_EQ(d.leftFile()->text(), "/data/voix_g.txt");
      EXPECT_EQ(d.rightFile()->text(), "/data/voix_d.txt");
    }
  }
}

// Every case must return nullptr and leave the window count unchanged. Refused files also give
// exactly one message that contains the given word; the cancelled dialog gives none.
TEST_F(SoundCommandsTest, RefusedOrCancelledConversionOpensNoWindow) {
  std::string float32 = wave16(1, 8000, {0, 0});
  // Byte 20 is the format tag. Value 3 marks IEEE float samples in the WAVE format.
  float32[20] = 3; // IEEE float samples
  std::string truncated = wave16(1, 8000, {1, 2, 3});
  // Byte 40 is the low byte of the data size, so the stated 6 bytes become 127, more than the file
  // holds.
  truncated[40] = '\x7F'; // announces far more data than the file holds
  struct Case {
    const char* name;
    std::string bytes;
    bool accept;
    const char* message; // empty: cancelled silently
  } cases[] = {
      {"float samples", float32, true, "compressé"},
      {"data beyond the end", truncated, true, "tronqué"},
      {"no sample at all", wave16(2, 8000, {}), true, "aucun échantillon"},
      {"cancelled dialog", wave16(1, 8000, {1}), false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages.clear();
    // Only the last case refuses the text dialog; the other files must be refused on their own
    // content.
    acceptText = c.accept;
    const int before = static_cast<int>(main->openWindows().size());
    // Every case reuses the name bad.wav and overwrites the previous file.
    EXPECT_EQ(convert(writeWave("bad.wav", c.bytes)), nullptr);
    EXPECT_EQ(static_cast<int>(main->openWindows().size()), before);
    if (*c.message) {
      ASSERT_EQ(messages.size(), 1);
      EXPECT_TRUE(messages[0].contains(QString::fromUtf8(c.message))) << messages[0].toStdString();
    } else {
      EXPECT_TRUE(messages.isEmpty());
    }
  }
  // No case, not even the cancelled one, may leave a text file behind.
  EXPECT_FALSE(QFile::exists(dir.filePath("bad.txt")));
}

// ListenToCurve writes the curve's ordinates into a WAVE file and plays it. Each case sets the
// sound choice and whether the save dialog gives a path; the last member of the choice asks for
// that dialog, as the case names show.
TEST_F(SoundCommandsTest, ListenWritesTheOrdinatesAndPlaysThem) {
  GCCourbe* c = addFunction("SIN(X)", clRed);
  ASSERT_NE(c, nullptr);
  struct Case {
    const char* name;
    CurveSoundChoice choice;
    bool saveAnswered;
    int channels, bits;
  } cases[] = {
      {"mono 16 in the temp folder", {0, 1, false}, false, 1, 16},
      {"stereo 8 saved where asked", {2, 2, true}, true, 2, 8},
      {"save asked but cancelled: temp folder", {1, 3, true}, false, 2, 16},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    played.clear();
    choice = k.choice;
    // With no saved path the file goes to SansNom.wav in the temporary folder, which the
    // expectation below places in dir.
    savePath = k.saveAnswered ? dir.filePath("gardé.wav") : QString();
    ListenToCurve(w, c);
    ASSERT_EQ(played.size(), 1);
    EXPECT_EQ(played[0], k.saveAnswered ? savePath : QDir(dir.path()).filePath("SansNom.wav"));
    WaveHeader h;
    std::string error;
    ASSERT_TRUE(ReadWaveHeader(played[0].toStdString(), h, error)) << error;
    EXPECT_EQ(h.Channels, k.channels);
    EXPECT_EQ(h.BitsPerSample, k.bits);
    // The rate doubles with each step of RateIndex: 0 gives 11025 Hz and 2 gives 44100 Hz.
    EXPECT_EQ(h.SampleRate, 11025u << k.choice.RateIndex);
    const std::size_t points = c->Points.size();
    // In stereo the count is rounded up to even, so 7 points give 8 values; in mono it equals the
    // number of points.
    EXPECT_EQ(h.valueCount(), k.channels == 2 ? (points + 1) / 2 * 2 : points);
  }
  // The samples follow the ordinates: the sine's top is the loudest sample.
  choice = {0, 1, false};
  ListenToCurve(w, c);
  const QString txt = dir.filePath("back.txt");
  WaveHeader h;
  std::string error;
  ASSERT_TRUE(ReadWaveHeader(played.back().toStdString(), h, error));
  ASSERT_TRUE(WaveToText(played.back().toStdString(), h, txt.toStdString(), "", "", error));
  const std::vector<int> samples = readInts(txt);
  ASSERT_EQ(samples.size(), c->Points.size());
  std::size_t top = 0;
  for (std::size_t i = 0; i < c->Points.size(); ++i)
    if (c->Points[i].y > c->Points[top].y) top = i;
  EXPECT_EQ(*std::max_element(samples.begin(), samples.end()), samples[top]);

  played.clear();
  // A refused sound dialog must play nothing.
  acceptSound = false;
  ListenToCurve(w, c);
  EXPECT_TRUE(played.isEmpty());
}

TEST_F(SoundCommandsTest, CommandsAreInTheMenus) {
  // The menus are found by position: the first menu of the bar, then the submenu of its second
  // item. Reordering the menus breaks this lookup.
  QMenu* file = w->windowMenuBar()->actions().value(0)->menu();
  ASSERT_NE(file, nullptr);
  QMenu* open = file->actions().value(1)->menu();
  ASSERT_NE(open, nullptr);
  QAction* wav = find(open->actions(), "Fichier son (&Wav)");
  ASSERT_NE(wav, nullptr);
  EXPECT_TRUE(wav->isEnabled());
  // Chosen in the menu: the open dialog, then a new window; cancelled: nothing.
  const QString sound = writeWave("menu.wav", wave16(1, 8000, {5, -5, 5}));
  QString offeredWave = sound;
  // The lambda captures offeredWave by reference, so clearing it below turns the next trigger into
  // a cancelled open dialog.
  SoundDialogs.openWave = [&offeredWave](QWidget*) { return offeredWave; };
  const auto windows = main->openWindows().size();
  wav->trigger();
  EXPECT_EQ(main->openWindows().size(), windows + 1);
  EXPECT_EQ(readInts(dir.filePath("menu.txt")), (std::vector<int>{5, -5, 5}));
  offeredWave.clear();
  // With an empty path no window opens, so the count stays one above the start.
  wav->trigger();
  EXPECT_EQ(main->openWindows().size(), windows + 1);
  QMenu* curves = find(w->windowMenuBar()->actions(), "&Courbes")->menu();
  QAction* listen = find(curves->actions(), "&Ecouter");
  ASSERT_NE(listen, nullptr);
  EXPECT_TRUE(listen->isEnabled());
  QAction* popup = find(w->curvePopup()->actions(), "&Ecouter");
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->isEnabled());
  // The menu item asks which curve when there is none under the mouse.
  addFunction("X", clBlue);
  choice = {0, 0, false};
  // ChooseCandidate is saved and replaced by a lambda that records the offered lines and picks the
  // first. It is restored right after the trigger.
  const auto keep = CurveState.ChooseCandidate;
  std::vector<std::string> offered;
  CurveState.ChooseCandidate = [&offered](const std::vector<std::string>& lines) {
    offered = lines;
    return 0;
  };
  listen->trigger();
  CurveState.ChooseCandidate = keep;
  // Exactly one line is offered here, and choosing it plays one sound.
  EXPECT_EQ(offered.size(), 1u);
  EXPECT_EQ(played.size(), 1);
}

} // namespace
