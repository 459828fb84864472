#include "LabelMarkup.h"

#include <QString>
#include <array>
#include <cmath>
#include <string>

namespace relvista {
namespace {

class MarkupPainter {
public:
  MarkupPainter(Canvas& c, bool draw, const QString& text) : c_(c), draw_(draw), s_(text) {
    const double a = c.font().Escapement / 10.0 * M_PI / 180.0;
    cos_ = std::cos(a);
    sin_ = std::sin(a);
  }

  // Draws from i up to the end or to the closing brace of the current group.
  // Returns the advance; (x, y) is the top-left of the current piece.
  double run(int& i, double x, double y, bool inGroup) {
    const double x0 = x, y0 = y;
    auto advance = [&](double w) {
      x += w * cos_;
      y -= w * sin_;
    };
    auto distance = [&]() { return std::hypot(x - x0, y - y0); };
    // Plain characters run from plainStart up to i (none while it is -1):
    // every markup sign ends the run first. A text without markup is drawn as
    // it is, not copied.
    int plainStart = -1;
    auto flush = [&]() {
      if (plainStart < 0) return;
      const QString plain = s_.mid(plainStart, i - plainStart);
      plainStart = -1;
      const int w = c_.textWidth(plain);
      if (draw_) c_.textOut(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), plain);
      advance(w);
    };
    while (i < s_.size() && !error_) {
      const QChar ch = s_[i];
      if (inGroup && ch == u'}') {
        flush();
        ++i;
        closed_ = true;
        return distance();
      }
      if (ch == u'$') {
        flush();
        ++i;
        math_ = !math_;
        Font f = c_.font();
        f.Italic = math_ ? true : baseItalic_;
        c_.setFont(f);
        continue;
      }
      if (math_ && (ch == u'^' || ch == u'_')) {
        flush();
        if (i + 1 < s_.size() && s_[i + 1] == u'{') {
          i += 2;
          Font f = c_.font();
          const int size = f.Size;
          f.Size = static_cast<int>(std::lround(0.7 * size));
          c_.setFont(f);
          double dy;
          if (ch == u'^') {
            dy = -4;
          } else {
            dy = c_.textHeight(QStringLiteral("X")) / 2.0; // half the reduced text's height
          }
          const double w = run(i, x + dy * sin_, y + dy * cos_, true);
          if (!closed_) {
            fail();
            break;
          }
          advance(w);
          f = c_.font();
          f.Size = static_cast<int>(std::lround(f.Size * 10.0 / 7.0));
          c_.setFont(f);
        } else {
          i += 2; // the sign and the character after it are skipped
        }
        continue;
      }
      if (ch == u'\\') {
        flush();
        int j = i + 1;
        QString name;
        while (j < s_.size() && s_[j].isLetter()) name += s_[j++];
        if (j < s_.size() && s_[j] == u'{') {
          i = j + 1;
          advance(command(name, i, x, y));
          if (error_) break;
        } else {
          i = j - static_cast<int>(name.size()); // the backslash alone is dropped
        }
        continue;
      }
      if (plainStart < 0) plainStart = i;
      ++i;
    }
    flush();
    closed_ = !inGroup;
    return distance();
  }

  bool error() const { return error_; }
  bool math_ = false;
  bool baseItalic_ = false;

private:
  void fail() { error_ = true; }

  // Local (along, across) offsets to canvas coordinates; "across" grows downwards.
  QPoint at(double x, double y, double along, double across) const {
    return QPoint(static_cast<int>(std::lround(x + along * cos_ + across * sin_)),
                  static_cast<int>(std::lround(y - along * sin_ + across * cos_)));
  }
  void line(double x, double y, double a1, double c1, double a2, double c2) {
    if (!draw_) return;
    const QPoint p = at(x, y, a1, c1), q = at(x, y, a2, c2);
    c_.moveTo(p.x(), p.y());
    c_.lineTo(q.x(), q.y());
    c_.setPixel(q.x(), q.y(), c_.pen().Color);
  }

  // Measures a braced group starting at i (just after "{") without drawing.
  double measure(int i) {
    MarkupPainter probe(c_, false, s_);
    probe.math_ = math_;
    probe.baseItalic_ = baseItalic_;
    const Font saved = c_.font();
    const double w = probe.run(i, 0, 0, true);
    c_.setFont(saved);
    return w;
  }

  double group(int& i, double x, double y) { return run(i, x, y, true); }

  double command(const QString& rawName, int& i, double x, double y) {
    const QString name = rawName.toLower();
    const int h = c_.textHeight(QStringLiteral("X"));
    if (name.startsWith(u"fr")) {
      const int start = i;
      const double wn = measure(start);
      double wnum;
      // Numerator above, denominator below a rule as long as the wider of the two.
      int j = start;
      {
        MarkupPainter probe(c_, false, s_);
        probe.math_ = math_;
        probe.run(j, 0, 0, true);
        if (!probe.closedGroup()) {
          fail();
          return 0;
        }
      }
      if (j >= s_.size() || s_[j] != u'{') {
        fail();
        return 0;
      }
      const double wd = measure(j + 1);
      {
        int k = j + 1;
        MarkupPainter probe(c_, false, s_);
        probe.math_ = math_;
        probe.run(k, 0, 0, true);
        if (!probe.closedGroup()) {
          fail();
          return 0;
        }
      }
      wnum = std::max(wn, wd);
      const double half = h / 2.0;
      int k = start;
      run(k, x + (wnum - wn) / 2 * cos_ - half * sin_, y - (wnum - wn) / 2 * sin_ - half * cos_, true);
      k = j + 1;
      run(k, x + (wnum - wd) / 2 * cos_ + (half + 1) * sin_, y - (wnum - wd) / 2 * sin_ + (half + 1) * cos_, true);
      line(x, y, 0, half, wnum, half);
      i = k;
      return wnum + 2;
    }
    const double w = group(i, x, y);
    if (!closed_) {
      fail();
      return w;
    }
    const QChar first = name.isEmpty() ? QChar() : name[0];
    const double top = 1, bottom = h;
    if (first == u'a') { // arc over
      for (int k = 0; k < 8; ++k) {
        const double t0 = M_PI * k / 8, t1 = M_PI * (k + 1) / 8;
        line(x, y, w / 2 - w / 2 * std::cos(t0), top - 3 * std::sin(t0), w / 2 - w / 2 * std::cos(t1),
             top - 3 * std::sin(t1));
      }
    } else if (first == u'b' || (first == u'o' && name.size() >= 5 && name[4] == u'l')) {
      line(x, y, 0, top - 1, w, top - 1);
    } else if (first == u'f') {
      line(x, y, -1, 0, w, 0);
      line(x, y, w, 0, w, bottom);
      line(x, y, w, bottom, -1, bottom);
      line(x, y, -1, bottom, -1, 0);
    } else if (first == u'h') {
      line(x, y, w / 2 - 3, top + 1, w / 2, top - 2);
      line(x, y, w / 2, top - 2, w / 2 + 3, top + 1);
    } else if (first == u'o' || first == u'v') {
      line(x, y, 0, top - 1, w, top - 1);
      line(x, y, w - 3, top - 3, w, top - 1);
      line(x, y, w - 3, top + 1, w, top - 1);
    } else if (first == u'u') {
      line(x, y, 0, bottom, w, bottom);
    }
    return w;
  }

public:
  bool closedGroup() const { return closed_; }

private:
  Canvas& c_;
  bool draw_;
  const QString s_; // const: reading a shared text must not copy it
  double cos_ = 1, sin_ = 0;
  bool error_ = false;
  bool closed_ = true;
};

// The texts of the last labels drawn, converted: the same few labels are drawn
// at every repaint, and a converted text is shared rather than copied.
const QString& convertedText(const std::string& text) {
  struct Entry {
    bool filled = false;
    std::string utf8;
    QString text;
  };
  thread_local std::array<Entry, 16> entries;
  thread_local std::size_t next = 0;
  for (const Entry& e : entries)
    if (e.filled && e.utf8 == text) return e.text;
  Entry& e = entries[next];
  next = (next + 1) % entries.size();
  e.filled = true;
  e.utf8 = text;
  e.text = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  return e.text;
}

} // namespace

MarkupResult DrawLabelMarkup(Canvas& canvas, int x, int y, const std::string& text, bool draw) {
  const Font saved = canvas.font();
  const QString s = convertedText(text);
  MarkupPainter p(canvas, draw, s);
  p.baseItalic_ = saved.Italic;
  int i = 0;
  MarkupResult r;
  r.width = static_cast<int>(std::lround(p.run(i, x, y, false)));
  r.error = p.error();
  canvas.setFont(saved);
  return r;
}

} // namespace relvista
