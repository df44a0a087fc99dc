#pragma once
// Tabs whose labels are pictures: a KyvTabViewItemWithImage shows its image as a small
// push button in place of its text (pressed in on the selected tab), and its text again
// once the image is taken away. KyvTabView is the tab widget that draws such items; tabs
// added without an item, or whose item has no image, keep the style's own label. Main
// thread only.
#include <memory>
#include <vector>

#include <QImage>
#include <QPointer>
#include <QString>
#include <QTabWidget>

class KyvTabView;

class KyvTabViewItemWithImage {
 public:
  // The tab's state while it is drawn.
  enum TabState { SelectedTab = 0, BackgroundTab = 1, PressedTab = 2 };

  // What the image button of a label is set up with.
  struct ImageButtonCell {
    int buttonType = 6;  // on-off
    bool bordered = true;
    int imageScaling = 3;  // proportionally up or down
    bool on = false;
    int highlightsBy = 14;  // push-in, change gray, change background
    int bezelStyle = 12;
    int backgroundStyle = 0;
    friend bool operator==(const ImageButtonCell&, const ImageButtonCell&) = default;
  };

  explicit KyvTabViewItemWithImage(QString label = QString());

  QString label() const { return m_label; }
  void setLabel(const QString& label);
  QImage image() const { return m_image; }
  // A null image takes it away and brings back the text label.
  void setImage(const QImage& image);
  // The image prepared for the tab bar's drawing; null without an image.
  QImage flippedImage() const { return m_flippedImage; }

  // Whatever the image or text.
  QSize sizeOfLabel(bool shouldTruncateLabel) const;
  // Without an image the style's text label; with one, the image button in the label's
  // rectangle, on unless the tab is a background tab.
  void drawLabel(bool shouldTruncateLabel, const QRectF& labelRect, QPainter& painter, QWidget& tabBar,
                 TabState state) const;

  // The image's size centred in the label's rectangle, each coordinate rounded half away
  // from zero.
  static QRect LabelFrame(const QRectF& labelRect, const QSizeF& imageSize);
  static ImageButtonCell MakeImageButtonCell(TabState state);

 private:
  friend class KyvTabView;
  void Changed();

  QString m_label;
  QImage m_image;
  QImage m_flippedImage;
  QPointer<KyvTabView> m_tabView;
};

class KyvTabView : public QTabWidget {
 public:
  explicit KyvTabView(QWidget* parent = nullptr);
  ~KyvTabView() override;

  // Adds the page under the item's label (or image). Answers the tab's index.
  int addTabItem(QWidget* page, std::shared_ptr<KyvTabViewItemWithImage> item);
  // Null for a tab without an item.
  KyvTabViewItemWithImage* tabItem(int index) const;
  // The tab's label text as the bar holds it now: empty while its item shows an image.
  QString shownTabText(int index) const;

 private:
  friend class KyvTabViewItemWithImage;
  class Bar;
  void ItemDidChange(const KyvTabViewItemWithImage* item);

  Bar* m_bar;
  // Kept for the view's life, also after their tabs were removed.
  std::vector<std::shared_ptr<KyvTabViewItemWithImage>> m_items;
};
