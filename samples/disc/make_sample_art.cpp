// Draws the sample disc's pictures and sounds, so the repository holds no binary art: backgrounds,
// the three looks of every button, the four looks of the switches, the icon, a click and a short
// tune, the slide show's pictures, the message dialog's and the about box's backgrounds and
// buttons, and the picture the documents show.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPolygon>
#include <QString>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

QString gOut;

bool Save(const QImage& image, const QString& name) {
  const QString path = gOut + QLatin1Char('/') + name;
  QDir().mkpath(QFileInfo(path).path());
  if (!image.save(path)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
  }
  return true;
}

QImage Background(const QString& heading, QColor top, QColor bottom) {
  QImage image(640, 480, QImage::Format_RGB32);
  QPainter p(&image);
  QLinearGradient gradient(0, 0, 0, 480);
  gradient.setColorAt(0, top);
  gradient.setColorAt(1, bottom);
  p.fillRect(image.rect(), gradient);
  p.setPen(QColor(255, 255, 255, 60));
  for (int x = -480; x < 640; x += 32) p.drawLine(x, 480, x + 480, 0);
  p.setPen(Qt::white);
  QFont font(QStringLiteral("DejaVu Sans"), 24, QFont::Bold);
  p.setFont(font);
  p.drawText(QRect(40, 40, 560, 50), Qt::AlignLeft | Qt::AlignVCenter, heading);
  p.setPen(QPen(QColor(255, 255, 255, 160), 2));
  p.drawRect(QRect(2, 2, 636, 476));
  return image;
}

// The three looks of a button: normal, under the pointer, pressed.
void Button(const QString& base, const QString& label, int width = 160, int height = 40,
            int fontSize = 12) {
  const QColor fills[3] = {QColor(40, 70, 140), QColor(70, 120, 210), QColor(20, 40, 90)};
  for (int look = 0; look < 3; ++look) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(image.rect(), fills[look]);
    p.setPen(QPen(look == 1 ? QColor(255, 220, 120) : QColor(200, 210, 255), 2));
    p.drawRect(QRect(1, 1, width - 3, height - 3));
    p.setPen(Qt::white);
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), fontSize, QFont::DemiBold));
    p.drawText(image.rect().translated(look == 2 ? 1 : 0, look == 2 ? 1 : 0), Qt::AlignCenter,
               label);
    p.end();
    Save(image, QStringLiteral("pics/%1%2.bmp").arg(base).arg(look + 1));
  }
}

void SmallButton(const QString& base, bool cross) {
  const QColor fills[3] = {QColor(90, 90, 110), QColor(200, 80, 60), QColor(120, 30, 20)};
  for (int look = 0; look < 3; ++look) {
    QImage image(24, 24, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(image.rect(), fills[look]);
    p.setPen(QPen(Qt::white, 2));
    if (cross) {
      p.drawLine(7, 7, 17, 17);
      p.drawLine(17, 7, 7, 17);
    } else {
      p.drawLine(6, 16, 18, 16);
    }
    p.end();
    Save(image, QStringLiteral("pics/%1%2.bmp").arg(base).arg(look + 1));
  }
}

// The four looks of a switch: off, off under the pointer, on under the pointer, on.
void Switch(const QString& base, bool round) {
  for (int look = 0; look < 4; ++look) {
    const bool on = look >= 2;
    const bool hot = look == 1 || look == 2;
    QImage image(32, 32, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(image.rect(), hot ? QColor(70, 120, 210) : QColor(40, 70, 140));
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(on ? QColor(255, 220, 120) : QColor(20, 30, 60));
    if (round)
      p.drawEllipse(QRect(6, 6, 20, 20));
    else
      p.drawRect(QRect(6, 6, 20, 20));
    p.end();
    Save(image, QStringLiteral("pics/%1%2.bmp").arg(base).arg(look + 1));
  }
}

void Slide(int n, QColor color) {
  QImage image(160, 100, QImage::Format_RGB32);
  QPainter p(&image);
  p.fillRect(image.rect(), color);
  p.setPen(Qt::white);
  p.setFont(QFont(QStringLiteral("DejaVu Sans"), 36, QFont::Bold));
  p.drawText(image.rect(), Qt::AlignCenter, QString::number(n));
  p.end();
  Save(image, QStringLiteral("slides/slide%1.jpg").arg(n));
}

// 16-bit mono PCM.
void Wave(const QString& name, const std::vector<std::pair<double, double>>& notes, double volume) {
  const int rate = 22050;
  std::vector<int16_t> samples;
  for (auto [frequency, seconds] : notes) {
    const int count = static_cast<int>(seconds * rate);
    for (int i = 0; i < count; ++i) {
      const double envelope = std::min(1.0, std::min(i, count - i) / (rate * 0.005));
      samples.push_back(static_cast<int16_t>(volume * envelope * 32767 *
                                             std::sin(2 * M_PI * frequency * i / rate)));
    }
  }
  QByteArray data;
  auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) data.append(char((v >> (8 * i)) & 0xFF));
  };
  auto put16 = [&](uint16_t v) {
    data.append(char(v & 0xFF));
    data.append(char(v >> 8));
  };
  const uint32_t bytes = static_cast<uint32_t>(samples.size() * 2);
  data.append("RIFF");
  put32(36 + bytes);
  data.append("WAVE");
  data.append("fmt ");
  put32(16);
  put16(1);
  put16(1);
  put32(rate);
  put32(rate * 2);
  put16(2);
  put16(16);
  data.append("data");
  put32(bytes);
  for (int16_t s : samples) put16(static_cast<uint16_t>(s));
  const QString path = gOut + QLatin1Char('/') + name;
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(data);
}

// Captions painted onto a background beside the elements they name.
void Caption(QImage& image, const QRect& where, const QString& text, int size = 10) {
  QPainter p(&image);
  p.setPen(Qt::white);
  p.setFont(QFont(QStringLiteral("DejaVu Sans"), size, QFont::Bold));
  p.drawText(where, Qt::AlignLeft | Qt::AlignVCenter, text);
}

// The message dialog: a background whose middle column may be repeated to widen it (so it only
// changes from top to bottom there), and its yes / no buttons in two looks (normal, under the
// pointer).
void Dialog() {
  QImage image(360, 120, QImage::Format_RGB32);
  {
    QPainter p(&image);
    QLinearGradient gradient(0, 0, 0, 120);
    gradient.setColorAt(0, QColor(40, 70, 140));
    gradient.setColorAt(1, QColor(15, 25, 60));
    p.fillRect(image.rect(), gradient);
    p.fillRect(QRect(0, 0, 360, 22), QColor(20, 40, 90));
    p.setPen(QColor(255, 220, 120));
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 9, QFont::Bold));
    p.drawText(QRect(10, 0, 160, 22), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Сообщение"));
    p.setPen(QPen(QColor(200, 210, 255), 2));
    p.drawRect(QRect(1, 1, 357, 117));
  }
  Save(image, QStringLiteral("pics/dialog.bmp"));
  const struct {
    const char* base;
    const char* label;
  } buttons[] = {{"dlgyes", "Да"}, {"dlgno", "Нет"}};
  const QColor fills[2] = {QColor(40, 70, 140), QColor(70, 120, 210)};
  for (const auto& button : buttons) {
    for (int look = 0; look < 2; ++look) {
      QImage face(80, 28, QImage::Format_RGB32);
      QPainter p(&face);
      p.fillRect(face.rect(), fills[look]);
      p.setPen(QPen(look == 1 ? QColor(255, 220, 120) : QColor(200, 210, 255), 2));
      p.drawRect(QRect(1, 1, 77, 25));
      p.setPen(Qt::white);
      p.setFont(QFont(QStringLiteral("DejaVu Sans"), 10, QFont::DemiBold));
      p.drawText(face.rect(), Qt::AlignCenter, QString::fromUtf8(button.label));
      p.end();
      Save(face, QStringLiteral("pics/%1%2.bmp").arg(QLatin1String(button.base)).arg(look + 1));
    }
  }
}

// The about box: a 360x240 background cut by the description's outline at its corners (so its
// border follows the cut), the lines of text come from the description; and its close button in
// two looks (normal, under the pointer).
void About() {
  QImage image(360, 240, QImage::Format_RGB32);
  {
    QPainter p(&image);
    QLinearGradient gradient(0, 0, 0, 240);
    gradient.setColorAt(0, QColor(20, 40, 90));
    gradient.setColorAt(1, QColor(10, 90, 120));
    p.fillRect(image.rect(), gradient);
    p.setPen(QColor(255, 255, 255, 60));
    for (int x = -240; x < 360; x += 32) p.drawLine(x, 240, x + 240, 0);
    p.setPen(QPen(QColor(200, 210, 255), 2));
    p.drawPolygon(QPolygon({QPoint(12, 1), QPoint(347, 1), QPoint(358, 12), QPoint(358, 227),
                            QPoint(347, 238), QPoint(12, 238), QPoint(1, 227), QPoint(1, 12)}));
    p.drawLine(24, 108, 336, 108);
  }
  Save(image, QStringLiteral("pics/about.bmp"));
  const QColor fills[2] = {QColor(40, 70, 140), QColor(70, 120, 210)};
  for (int look = 0; look < 2; ++look) {
    QImage face(100, 28, QImage::Format_RGB32);
    QPainter p(&face);
    p.fillRect(face.rect(), fills[look]);
    p.setPen(QPen(look == 1 ? QColor(255, 220, 120) : QColor(200, 210, 255), 2));
    p.drawRect(QRect(1, 1, 97, 25));
    p.setPen(Qt::white);
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 10, QFont::DemiBold));
    p.drawText(face.rect(), Qt::AlignCenter, QStringLiteral("Закрыть"));
    p.end();
    Save(face, QStringLiteral("pics/aboutok%1.bmp").arg(look + 1));
  }
}

// The picture the documents show and open: a small scheme of the disc's folders.
void Scheme() {
  QImage image(300, 150, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(image.rect(), QColor(245, 245, 235));
  p.setFont(QFont(QStringLiteral("DejaVu Sans"), 9, QFont::Bold));
  const QRect root(110, 10, 80, 30);
  const QRect leaves[3] = {QRect(10, 105, 80, 30), QRect(110, 105, 80, 30),
                           QRect(210, 105, 80, 30)};
  const QString names[3] = {QStringLiteral("docs"), QStringLiteral("music"),
                            QStringLiteral("video")};
  p.setPen(QPen(QColor(40, 70, 140), 2));
  for (const QRect& leaf : leaves)
    p.drawLine(root.center().x(), root.bottom(), leaf.center().x(), leaf.top());
  p.setBrush(QColor(40, 70, 140));
  p.drawRoundedRect(root, 6, 6);
  p.setBrush(QColor(70, 120, 210));
  for (const QRect& leaf : leaves) p.drawRoundedRect(leaf, 6, 6);
  p.setPen(Qt::white);
  p.drawText(root, Qt::AlignCenter, QStringLiteral("Диск"));
  for (int i = 0; i < 3; ++i) p.drawText(leaves[i], Qt::AlignCenter, names[i]);
  p.end();
  Save(image, QStringLiteral("docs/images/scheme.bmp"));
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: make_sample_art OUTPUT_DIR\n");
    return 2;
  }
  gOut = QString::fromLocal8Bit(argv[1]);
  {
    QImage welcome =
        Background(QStringLiteral("Добро пожаловать!"), QColor(90, 40, 20), QColor(40, 20, 60));
    QPainter p(&welcome);
    p.setPen(Qt::white);
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 11, QFont::Bold));
    p.drawText(QRect(282, 380, 320, 32), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Не показывать при запуске"));
    p.end();
    Save(welcome, QStringLiteral("pics/bg0.bmp"));
  }
  Save(Background(QStringLiteral("Диск-меню «Пример»"), QColor(20, 40, 90), QColor(10, 90, 120)),
       QStringLiteral("pics/bg1.bmp"));
  {
    QImage install =
        Background(QStringLiteral("Установка программ"), QColor(60, 30, 90), QColor(20, 20, 60));
    Caption(install, QRect(40, 102, 200, 16), QStringLiteral("Папка для установки"), 8);
    Save(install, QStringLiteral("pics/bg2.bmp"));
  }
  {
    QImage docs = Background(QStringLiteral("Документы"), QColor(20, 80, 50), QColor(10, 40, 30));
    Caption(docs, QRect(40, 164, 170, 16), QStringLiteral("Папка для файлов"), 8);
    Caption(docs, QRect(256, 432, 100, 32), QStringLiteral("Оглавление"));
    Caption(docs, QRect(396, 432, 80, 32), QStringLiteral("Таблицы"));
    Caption(docs, QRect(516, 432, 100, 32), QStringLiteral("Текст"));
    Save(docs, QStringLiteral("pics/bg3.bmp"));
  }
  Button(QStringLiteral("next"), QStringLiteral("Продолжить"));
  Button(QStringLiteral("inst"), QStringLiteral("Установка"));
  Button(QStringLiteral("docs"), QStringLiteral("Документы"));
  Button(QStringLiteral("help"), QStringLiteral("Справка"));
  Button(QStringLiteral("about"), QStringLiteral("О диске"));
  Button(QStringLiteral("opts"), QStringLiteral("Настройки"));
  Button(QStringLiteral("home"), QStringLiteral("На главную"));
  Button(QStringLiteral("clip"), QStringLiteral("Клип"));
  Button(QStringLiteral("pause"), QStringLiteral("Пауза"));
  Button(QStringLiteral("stop"), QStringLiteral("Стоп"));
  Button(QStringLiteral("fwd"), QStringLiteral("Вперёд"));
  Button(QStringLiteral("back"), QStringLiteral("Назад"));
  Button(QStringLiteral("music"), QStringLiteral("Музыка"));
  // A button without a label: the description's captions write on it.
  Button(QStringLiteral("blank"), QString());
  // History steps beside the frames and the search box's "find next".
  Button(QStringLiteral("pgback"), QStringLiteral("◄ Назад"), 90, 32, 10);
  Button(QStringLiteral("pgfwd"), QStringLiteral("Вперёд ►"), 90, 32, 10);
  // The welcome screen's way into the standard window.
  Button(QStringLiteral("stdwin"), QStringLiteral("Обычное окно"), 160, 40, 11);
  Button(QStringLiteral("find"), QStringLiteral("Найти далее"), 160, 32, 11);
  // The documents' archive and font buttons under the path box, and the install screen's game
  // buttons between "На главную" and "Музыка" (narrow, so their labels take two lines).
  Button(QStringLiteral("unarc"), QStringLiteral("Распаковать"), 160, 32, 11);
  Button(QStringLiteral("fonts"), QStringLiteral("Установить шрифты"), 160, 32, 9);
  Button(QStringLiteral("rungame"), QStringLiteral("Запустить\nигру"), 104, 40, 9);
  Button(QStringLiteral("delgame"), QStringLiteral("Удалить\nигру"), 104, 40, 9);
  SmallButton(QStringLiteral("min"), false);
  SmallButton(QStringLiteral("x"), true);
  Switch(QStringLiteral("sw"), false);
  Switch(QStringLiteral("r"), true);
  Dialog();
  About();
  Scheme();
  Slide(1, QColor(160, 60, 60));
  Slide(2, QColor(60, 140, 60));
  Slide(3, QColor(60, 60, 160));
  QImage icon(32, 32, QImage::Format_ARGB32);
  icon.fill(Qt::transparent);
  {
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(40, 70, 140));
    p.setPen(QPen(Qt::white, 2));
    p.drawEllipse(QRect(2, 2, 28, 28));
    p.setBrush(Qt::white);
    p.drawEllipse(QRect(13, 13, 6, 6));
  }
  Save(icon, QStringLiteral("menu.ico"));
  Wave(QStringLiteral("sounds/click.wav"), {{1200, 0.03}}, 0.4);
  Wave(QStringLiteral("music/theme.wav"), {{440, 0.4}, {554, 0.4}, {659, 0.4}, {880, 0.8}}, 0.2);
  Wave(QStringLiteral("music/theme2.wav"), {{392, 0.4}, {494, 0.4}, {587, 0.4}, {784, 0.8}}, 0.2);
  return 0;
}
