/*
 * Keeps the numbers of the selection's transform as keyed values, binds them to the fields of one
 * tool window and exchanges them with the drawing side through g_selectionTransformNotification.
 * Reports enter by SelectionTransformNotified and are stored with setters that push no change, so
 * they are not sent back as edits. Size and scale edits also update their partner value and the
 * locked axis, and join the batch in m_pending, which a delayed call sends as scales. Angle and
 * shear edits are stored first, then sent by the field's action.
 */
#include "ui/window/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>

#include "core/DocumentCore.h"
#include "core/Preferences.h"
#include "core/TransformValueTransformers.h"
#include "core/UserDecimalPoint.h"
#include "ui/controls/ActionBridge.h"
#include "ui/controls/ControlBindings.h"
#include "ui/controls/MeasurementEditHelper.h"
#include "ui/controls/NamedImages.h"
#include "ui/controls/Stepper.h"
#include "ui/window/DocumentController.h"
#include "ui/window/DocumentWindow.h"

namespace RI = KyvSoftware::RorodIdev;

namespace {

// The one slot behind Shared(), SharedIfMade() and ReleaseShared(); it is empty until Shared()
// fills it and again after a release.
std::unique_ptr<Transform>& SharedSlot() {
  static std::unique_ptr<Transform> shared;
  return shared;
}

DocumentBase* CurrentWindowDocument() {
  DocumentController* controller = DocumentController::SharedDocumentController();
  return controller != nullptr ? controller->CurrentDocument() : nullptr;
}

RI::IDocument* DrawingOf(DocumentBase* document) {
  // The cast gives null for a null document as well as for one of another class, so callers may
  // pass either.
  auto* core = dynamic_cast<DocumentCore*>(document);
  return core != nullptr ? core->pdDoc() : nullptr;
}

// A padlock of 16 points drawn at twice the size, closed or open, in black.
QImage Padlock(bool locked) {
  QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  // With this ratio the painter works in points, so the coordinates below run from 0 to 16, not
  // 32.
  image.setDevicePixelRatio(2.0);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::black, 1.6, Qt::SolidLine, Qt::FlatCap));
  QPainterPath shackle;
  const qreal left = locked ? 5.0 : 9.0;
  shackle.moveTo(left, locked ? 7.5 : 6.0);
  // The arc starts at the left end and sweeps clockwise over the top; arcTo joins it to the point
  // of moveTo by a straight line, which forms the left leg.
  shackle.arcTo(QRectF(left, 1.5, 6.0, 7.0), 180.0, -180.0);
  shackle.lineTo(left + 6.0, 7.5);
  painter.drawPath(shackle);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::black);
  painter.drawRoundedRect(QRectF(3.0, 7.5, 10.0, 7.0), 1.2, 1.2);
  return image;
}

// The platform's padlocks, unless the application has its own.
void RegisterPadlocks() {
  if (!ImageNamed(Transform::kLockedImageName)) RegisterImage(Transform::kLockedImageName, {Padlock(true), true});
  if (!ImageNamed(Transform::kUnlockedImageName)) RegisterImage(Transform::kUnlockedImageName, {Padlock(false), true});
}

// Up to two decimals, without trailing zeros, with the user's decimal point.
QString NumberText(double number) {
  // 12.50 becomes "12.5", 3.00 becomes "3", and -0.001 goes through "-0.00" and "-0" to "0". The
  // user's decimal point is put in last because the trimming looks for '.'.
  QString text = QString::number(number, 'f', 2);
  if (text.contains('.')) {
    while (text.endsWith('0')) text.chop(1);
    if (text.endsWith('.')) text.chop(1);
  }
  if (text == QLatin1String("-0")) text = QStringLiteral("0");
  return text.replace('.', QString::fromStdString(Runtime::DecimalPointText(Runtime::UserDecimalPoint())));
}

// A number typed with the user's decimal point (or '.'), a unit sign after it allowed.
std::optional<double> TypedNumber(QString text) {
  text = text.trimmed();
  while (text.endsWith('%') || text.endsWith(QChar(0x00B0))) text.chop(1);
  // Trimmed a second time because a space may stand before the sign: "50 %" leaves "50 " after the
  // chop. With a decimal comma, "12,5" becomes "12.5" for the C locale.
  text = text.trimmed().replace(QString::fromStdString(Runtime::DecimalPointText(Runtime::UserDecimalPoint())), ".");
  bool ok = false;
  const double number = QLocale::c().toDouble(text, &ok);
  // Empty text fails the conversion, while "inf" and "nan" can pass it and are refused by the
  // finite test.
  if (!ok || !std::isfinite(number)) return std::nullopt;
  return number;
}

Runtime::Value Number(double number) { return Runtime::Value(number); }
// Truth values travel through the keys as 1.0 and 0.0; the setter of "proportional" reads them
// back by comparing with zero.
Runtime::Value Truth(bool truth) { return Runtime::Value(truth ? 1.0 : 0.0); }

}  // namespace

Transform& Transform::Shared() {
  std::unique_ptr<Transform>& shared = SharedSlot();
  if (!shared) shared = std::make_unique<Transform>();
  return *shared;
}

// Null when no window object exists; unlike Shared() it does not make one, so it suits code that
// only wants to reach an existing one.
Transform* Transform::SharedIfMade() { return SharedSlot().get(); }

void Transform::ReleaseShared() { SharedSlot().reset(); }

QLineEdit* Transform::tfWidth() const { return m_tfWidth; }
Stepper* Transform::stWidth() const { return m_stWidth; }
QLineEdit* Transform::tfHeight() const { return m_tfHeight; }
Stepper* Transform::stHeight() const { return m_stHeight; }
QAbstractButton* Transform::proportionalButton() const { return m_proportionalButton; }
QLineEdit* Transform::scaleXField() const { return m_scaleXField; }
QLineEdit* Transform::scaleYField() const { return m_scaleYField; }
QLineEdit* Transform::angleField() const { return m_angleField; }
QLineEdit* Transform::sheerXField() const { return m_sheerXField; }
QLineEdit* Transform::sheerYField() const { return m_sheerYField; }
QPushButton* Transform::helpButton() const { return m_helpButton; }

// The observers get a weak pointer to m_self instead of a bare this, so a notification delivered
// after destruction finds it expired and does nothing.
Transform::Transform() : m_self(std::make_shared<Transform*>(this)) {
  RegisterPadlocks();
  AddKeys();
  const std::weak_ptr<Transform*> weak = m_self;
  // Without a controller at this moment no switch observer is set, and m_observedController stays
  // null, which tells the destructor to remove nothing.
  if (DocumentController* controller = DocumentController::SharedDocumentController()) {
    m_observedController = controller;
    m_switchObserver = controller->DidChange().AddObserver([weak](const std::string& key) {
      const auto self = weak.lock();
      if (self && key == "documentSwitchCounter") (*self)->DocumentDidSwitch();
    });
  }
  // The unit of the size fields depends on the preferences, so a change of them binds those fields
  // anew.
  m_observers.AddObserver(
      [weak](const RI::Preferences&) {
        if (const auto self = weak.lock()) (*self)->setupBindings();
      },
      RI::g_prefsChangesNotify);
  // The object sends its own requests and changes through this same centre, so the handler has to
  // sort them out by context.
  m_observers.AddObserver(
      [weak](const Kinds& kinds, const Value& value, RI::IDocument*, Context context) {
        if (const auto self = weak.lock()) (*self)->SelectionTransformNotified(kinds, value, context);
      },
      RI::g_selectionTransformNotification);
}

Transform::~Transform() {
  // The delayed call captures a bare this and must not outlive the object. A batch still waiting
  // is dropped, not sent.
  m_applyCall.Cancel();
  // The controller may be gone already, and its observers with it.
  if (m_observedController != nullptr && DocumentController::SharedDocumentController() == m_observedController) {
    m_observedController->DidChange().RemoveObserver(m_switchObserver);
  }
  // The bindings go before the window. Once they are cleared, an editingFinished raised while the
  // fields are torn down finds its weak binding expired and changes nothing.
  if (m_unbinder) m_unbinder->unbindAll();
  m_fieldBindings.clear();
  // The window has no parent, so it is deleted here; the pointer is null if it was not built or is
  // already gone.
  delete m_window;
}

// Registers the keys by which the bindings read and write the members. The keys must exist before
// windowDidLoad() binds controls to them.
void Transform::AddKeys() {
  const auto number = [this](const char* key, float Transform::*field, void (Transform::*setter)(float)) {
    AddKey(
        key, [this, field] { return Number(this->*field); },
        setter == nullptr ? Setter()
                          : Setter([this, setter](const Runtime::Value& value) {
                              const double* n = Runtime::NumberOf(value);
                              // A value that is not a number is refused and leaves the member as
                              // it was.
                              if (n == nullptr) return false;
                              (this->*setter)(Runtime::NumberAsFloat(*n));
                              return true;
                            }));
  };
  // These are the full setters, so an edit through a key of a size or scale also updates its
  // partner, collects the change and applies the lock.
  number("width", &Transform::m_width, &Transform::setWidth);
  number("height", &Transform::m_height, &Transform::setHeight);
  number("scaleX", &Transform::m_scaleX, &Transform::setScaleX);
  number("scaleY", &Transform::m_scaleY, &Transform::setScaleY);
  // The setters of angle and shears only store and announce; sending is left to angleChanged() and
  // its siblings, which the fields run after an edit.
  number("angle", &Transform::m_angle, &Transform::setAngle);
  number("sheerX", &Transform::m_sheerX, &Transform::setSheerX);
  number("sheerY", &Transform::m_sheerY, &Transform::setSheerY);
  // The original sizes take no edits through their keys: they get an empty setter and change
  // through setOriginalWidth() and setOriginalHeight().
  number("originalWidth", &Transform::m_originalWidth, nullptr);
  number("originalHeight", &Transform::m_originalHeight, nullptr);
  for (const auto& [key, field] : {std::pair{"widthAvailable", &Transform::m_widthAvailable},
                                   std::pair{"heightAvailable", &Transform::m_heightAvailable},
                                   std::pair{"rotateAvailable", &Transform::m_rotateAvailable},
                                   std::pair{"sheerXAvailable", &Transform::m_sheerXAvailable},
                                   std::pair{"sheerYAvailable", &Transform::m_sheerYAvailable}}) {
    // The init capture copies the member pointer, since a structured binding cannot be captured by
    // name in C++17.
    AddKey(key, [this, field = field] { return Truth(this->*field); });
  }
  AddKey(
      "proportional", [this] { return Truth(m_proportional); },
      [this](const Runtime::Value& value) {
        const double* n = Runtime::NumberOf(value);
        if (n == nullptr) return false;
        setProportional(*n != 0.0);
        return true;
      });
}

void Transform::setProportional(bool proportional) {
  // The image has no member of its own but follows from m_proportional, so its notice is wrapped
  // around the change and observers read the new image at the end.
  WillChangeValueForKey("proportionalImage");
  SetAndAnnounce(m_proportional, proportional, "proportional");
  DidChangeValueForKey("proportionalImage");
}

QImage Transform::proportionalImage() const {
  const std::optional<NamedImage> image = ImageNamed(m_proportional ? kLockedImageName : kUnlockedImageName);
  // A name without a registered image gives a null QImage.
  return image ? image->image : QImage();
}

// With an original width of 40 mm, 60 mm gives scale X 1.5. If the lock holds the ratio 1 to 2,
// scale Y becomes 3 and an original height of 20 mm becomes 60 mm.
void Transform::setWidth(float mm) {
  WillChangeValueForKey("width");
  m_width = mm;
  bumpWidthHeightAvailability();
  // The floor keeps the division finite for a selection without width: 5 mm over an original of 0
  // gives 500. The quiet setter is used because setScaleX() would compute the width again.
  setScaleX_(mm / std::max(m_originalWidth, 0.01f));
  pushChange(RI::SelectionTransformWidth);
  // Targets 1 and 3 compute from m_scaleX, so they must follow its update above.
  maybeApplyRatioTo(1);
  maybeApplyRatioTo(3);
  DidChangeValueForKey("width");
}

// The same steps as setWidth() with the axes exchanged: the lock now drives the width and scale X
// from m_scaleY.
void Transform::setHeight(float mm) {
  WillChangeValueForKey("height");
  m_height = mm;
  bumpWidthHeightAvailability();
  setScaleY_(mm / std::max(m_originalHeight, 0.01f));
  pushChange(RI::SelectionTransformHeight);
  maybeApplyRatioTo(0);
  maybeApplyRatioTo(2);
  DidChangeValueForKey("height");
}

// A scale is a factor of the original size: 1.5 on an original width of 40 mm gives 60 mm.
void Transform::setScaleX(float scale) {
  WillChangeValueForKey("scaleX");
  m_scaleX = scale;
  setWidth_(m_originalWidth * scale);
  // A scale edit is collected under the width kind, because delayedApplyChange() sends that kind
  // as value.scaleX.
  pushChange(RI::SelectionTransformWidth);
  maybeApplyRatioTo(3);
  maybeApplyRatioTo(1);
  DidChangeValueForKey("scaleX");
}

void Transform::setScaleY(float scale) {
  WillChangeValueForKey("scaleY");
  m_scaleY = scale;
  setHeight_(m_originalHeight * scale);
  pushChange(RI::SelectionTransformHeight);
  maybeApplyRatioTo(2);
  maybeApplyRatioTo(0);
  DidChangeValueForKey("scaleY");
}

// Pushes no change and leaves the scale alone, which lets setScaleX(), the lock and the reports
// use it without starting another round of updates.
void Transform::setWidth_(float mm) {
  WillChangeValueForKey("width");
  m_width = mm;
  bumpWidthHeightAvailability();
  DidChangeValueForKey("width");
}

void Transform::setHeight_(float mm) {
  WillChangeValueForKey("height");
  m_height = mm;
  bumpWidthHeightAvailability();
  DidChangeValueForKey("height");
}

void Transform::setScaleX_(float scale) { SetAndAnnounce(m_scaleX, scale, "scaleX"); }
void Transform::setScaleY_(float scale) { SetAndAnnounce(m_scaleY, scale, "scaleY"); }
void Transform::setAngle(float degrees) { SetAndAnnounce(m_angle, degrees, "angle"); }
void Transform::setSheerX(float sheer) { SetAndAnnounce(m_sheerX, sheer, "sheerX"); }
void Transform::setSheerY(float sheer) { SetAndAnnounce(m_sheerY, sheer, "sheerY"); }
void Transform::setOriginalWidth(float mm) { SetAndAnnounce(m_originalWidth, mm, "originalWidth"); }
void Transform::setOriginalHeight(float mm) { SetAndAnnounce(m_originalHeight, mm, "originalHeight"); }

void Transform::bumpWidthHeightAvailability() {
  // Both sizes are tested whichever one changed. A width of 0.004 mm turns its flag off, -0.5 mm
  // does not; turning a flag on is left to the availability report.
  if (std::fabs(m_width) < 0.01f) SetAndAnnounce(m_widthAvailable, false, "widthAvailable");
  if (std::fabs(m_height) < 0.01f) SetAndAnnounce(m_heightAvailable, false, "heightAvailable");
}

bool Transform::IsOpen(const Batch& batch) const {
  DocumentController* controller = DocumentController::SharedDocumentController();
  if (controller == nullptr || batch.window == nullptr) return false;
  const std::vector<DocumentBase*> open = controller->Documents();
  // The document pointer may be stale, so it is first looked up by address among the open ones and
  // only then dereferenced. The window test refuses a new document made at the same address.
  return std::find(open.begin(), open.end(), batch.document) != open.end() && batch.document->Window() == batch.window;
}

bool Transform::IsFor(const Batch& batch, DocumentBase* document) const {
  // A document made where a closed one stood is another document.
  return batch.document == document && batch.window != nullptr && batch.window == document->Window();
}

void Transform::pushChange(Kind kind) {
  DocumentBase* current = CurrentWindowDocument();
  if (current == nullptr) return;
  // Each push restarts the delay: edits at 0 s and 0.3 s are sent together at 0.8 s.
  m_applyCall.Cancel();
  // One batch serves one document, so a batch for another is sent before a new one is started.
  if (m_pending && !IsFor(*m_pending, current)) delayedApplyChange();
  if (!m_pending) m_pending = Batch{current, current->Window(), {}};
  // The kinds form a set, so repeated edits of one axis, or a size and its scale, count once.
  m_pending->kinds.insert(kind);
  m_applyCall.Schedule(kApplyDelay, [this] { delayedApplyChange(); });
}

void Transform::delayedApplyChange() {
  if (!m_pending) return;
  // Moving from the optional leaves it holding a value, so it still needs the reset below.
  // Emptying it before the notification lets a change pushed by an observer start a batch of its
  // own.
  const Batch batch = std::move(*m_pending);
  // Whether it is sent or its document is gone, the batch is over: a later edit for
  // another document must not join it.
  m_pending.reset();
  if (!IsOpen(batch)) return;
  Value value;
  Kinds send;
  // The scales are read now, not when the edit was made: 1.2, 1.3 and 1.5 within the delay go out
  // as a single 1.5.
  if (batch.kinds.count(RI::SelectionTransformWidth) != 0) {
    value.scaleX = m_scaleX;
    send.insert(RI::SelectionTransformWidth);
  }
  if (batch.kinds.count(RI::SelectionTransformHeight) != 0) {
    value.scaleY = m_scaleY;
    send.insert(RI::SelectionTransformHeight);
  }
  if (!send.empty()) {
    // The kinds tell which members of the value count. The drawing is that of the batch's
    // document, which need not be the current one.
    RI::g_selectionTransformNotification.Notify(send, value, DrawingOf(batch.document), RI::SelectionNotifyApply);
  }
}

void Transform::maybeApplyRatioTo(int target) {
  if (!m_proportional || !m_ratio) return;
  const auto [rx, ry] = *m_ratio;
  // A ratio side near zero would make the divisions below blow up, so the other axis is then left
  // alone.
  if (std::fabs(rx) < 0.001f || std::fabs(ry) < 0.001f) return;
  // The ratio is one of scales: a size follows from its own unscaled size at the scale the
  // other one asks, so that width, height and both scales stay those of one selection.
  switch (target) {
    case 0:
      // Pushing before the new value is stored is fine, as the batch records just the kind and
      // reads the scale when it is sent.
      pushChange(RI::SelectionTransformWidth);
      // For the ratio 1 to 2 and scale Y 3, scale X must be 1.5, so an original width of 40 mm
      // becomes 60 mm. Target 2 stores that 1.5 itself.
      setWidth_(m_originalWidth * (rx * m_scaleY / ry));
      break;
    case 1:
      pushChange(RI::SelectionTransformHeight);
      setHeight_(m_originalHeight * (ry * m_scaleX / rx));
      break;
    case 2:
      pushChange(RI::SelectionTransformWidth);
      setScaleX_(rx * m_scaleY / ry);
      break;
    case 3:
      pushChange(RI::SelectionTransformHeight);
      setScaleY_(ry * m_scaleX / rx);
      break;
    default:
      break;
  }
}

// Scales of 1.0 and 2.0 at the click keep scale Y at twice scale X from then on. The click that
// opens the lock takes a ratio too, but it has no effect while m_proportional is false.
void Transform::proportionalClicked() { m_ratio = std::pair{m_scaleX, m_scaleY}; }

// Bypasses the batch, so size changes still waiting keep their own timer. Without a current
// document nothing is sent.
void Transform::SendNow(const Kinds& kinds, const Value& value) {
  DocumentBase* current = CurrentWindowDocument();
  if (current == nullptr) return;
  RI::g_selectionTransformNotification.Notify(kinds, value, DrawingOf(current), RI::SelectionNotifyApply);
}

// Sends m_angle as stored, so the field's edit must have reached setAngle() before this runs.
void Transform::angleChanged() {
  Value value;
  value.rotation = m_angle;
  SendNow({RI::SelectionTransformRotation}, value);
}

void Transform::sheerXChanged() {
  Value value;
  value.sheerX = m_sheerX;
  SendNow({RI::SelectionTransformSheerX}, value);
}

void Transform::sheerYChanged() {
  Value value;
  value.sheerY = m_sheerY;
  SendNow({RI::SelectionTransformSheerY}, value);
}

void Transform::requestTransformSelectionNotification() {
  // No kinds and a default value are sent, as the context alone carries the request. The drawing
  // is null when there is no current document.
  RI::g_selectionTransformNotification.Notify(Kinds(), Value(), DrawingOf(CurrentWindowDocument()),
                                              RI::SelectionNotifyRequestReport);
}

// A batch for the document now current stays scheduled. A null current document counts as another
// one, so the batch is flushed then as well.
void Transform::DocumentDidSwitch() {
  // What was typed for the window left is sent there, before the report of the new one
  // replaces the numbers it would be sent with.
  if (m_pending && !IsFor(*m_pending, CurrentWindowDocument())) {
    m_applyCall.Cancel();
    delayedApplyChange();
  }
  requestTransformSelectionNotification();
}

void Transform::SelectionTransformNotified(const Kinds& kinds, const Value& value, Context context) {
  // Lets only reports through; the requests and changes this object sends itself would otherwise
  // be taken for news about the selection.
  if (context != RI::SelectionNotifyReport || CurrentWindowDocument() == nullptr) return;
  // The lock is released with each report, so a ratio taken from earlier scales is not applied to
  // the new numbers; another click takes a fresh one.
  setProportional(false);
  for (Kind kind : kinds) {
    switch (kind) {
      case RI::SelectionTransformWidth:
        setScaleX_(value.scaleX);
        // The report gives the unscaled width in tenths of a millimetre: 400 is 40 mm, and at
        // scale 1.5 the field's value is 60 mm. The scale and original must be stored before the
        // product is formed.
        setOriginalWidth(static_cast<float>(value.width) / 10.0f);
        setWidth_(m_originalWidth * m_scaleX);
        break;
      case RI::SelectionTransformHeight:
        setScaleY_(value.scaleY);
        setOriginalHeight(static_cast<float>(value.height) / 10.0f);
        setHeight_(m_originalHeight * m_scaleY);
        break;
      case RI::SelectionTransformRotation:
        setAngle(value.rotation);
        break;
      case RI::SelectionTransformSheerX:
        setSheerX(value.sheerX);
        break;
      case RI::SelectionTransformSheerY:
        setSheerY(value.sheerY);
        break;
      case RI::SelectionTransformAvailability: {
        // A kind absent from the set turns its flag off. This case is the only place where a flag
        // can become true.
        const auto has = [&value](Kind k) { return value.available.count(k) != 0; };
        SetAndAnnounce(m_rotateAvailable, has(RI::SelectionTransformRotation), "rotateAvailable");
        SetAndAnnounce(m_sheerXAvailable, has(RI::SelectionTransformSheerX), "sheerXAvailable");
        SetAndAnnounce(m_sheerYAvailable, has(RI::SelectionTransformSheerY), "sheerYAvailable");
        SetAndAnnounce(m_widthAvailable, has(RI::SelectionTransformWidth), "widthAvailable");
        SetAndAnnounce(m_heightAvailable, has(RI::SelectionTransformHeight), "heightAvailable");
        break;
      }
      default:
        // Nothing selected is told beside the availability.
        break;
    }
  }
}

void Transform::setupBindings() {
  // A preferences change can arrive before the window is built; windowDidLoad() calls this again
  // once the fields exist.
  if (m_tfWidth == nullptr || m_tfHeight == nullptr) return;
  // The old bindings are removed before new ones are made, otherwise a field would answer to two
  // units.
  if (m_unbinder) m_unbinder->unbindAll();
  m_unbinder = std::make_unique<KyvMeasurementEditUnbinder>();
  // Only the type passed for the display differs; the keys and the limits are in millimetres
  // either way.
  const std::int32_t type = RI::Preferences().UnitsAreInches() ? 3 : 1;
  KyvMeasurementEditHelper::setFormatterByType(type, *this, m_tfWidth, m_stWidth, "width", kMinimumMm, kMaximumMm,
                                               *m_unbinder);
  KyvMeasurementEditHelper::setFormatterByType(type, *this, m_tfHeight, m_stHeight, "height", kMinimumMm, kMaximumMm,
                                               *m_unbinder);
}

QWidget* Transform::window() {
  if (m_window != nullptr) return m_window;
  auto* window = new QWidget(nullptr, Qt::Tool);
  window->setObjectName(QString::fromLatin1(windowNibName()));
  window->setWindowTitle(QObject::tr("Transform"));
  // Closing merely hides the window, so its fields and bindings are kept for the next
  // orderFront().
  window->setAttribute(Qt::WA_DeleteOnClose, false);
  auto* grid = new QGridLayout(window);
  // The three helpers below capture the row by reference, so each places its widget in the row
  // reached so far.
  int row = 0;
  const auto label = [&](const QString& text) {
    auto* l = new QLabel(text, window);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(l, row, 0);
  };
  const auto field = [&](const char* name) {
    auto* f = new QLineEdit(window);
    f->setObjectName(QString::fromLatin1(name));
    f->setAlignment(Qt::AlignRight);
    f->setMinimumWidth(90);
    grid->addWidget(f, row, 1);
    return f;
  };
  const auto unit = [&](const QString& text) { grid->addWidget(new QLabel(text, window), row, 2); };

  label(QObject::tr("Width:"));
  m_tfWidth = field("tfWidth");
  m_stWidth = new Stepper(window);
  m_stWidth->setObjectName(QStringLiteral("stWidth"));
  grid->addWidget(m_stWidth, row, 2);
  auto* lock = new QToolButton(window);
  lock->setObjectName(QStringLiteral("proportionalButton"));
  lock->setCheckable(true);
  lock->setAutoRaise(true);
  lock->setIconSize(QSize(16, 16));
  lock->setToolTip(QObject::tr("Keep the proportions"));
  // Spans the rows of width and height, so it has to be added while the row is still that of the
  // width.
  grid->addWidget(lock, row, 3, 2, 1, Qt::AlignVCenter);
  m_proportionalButton = lock;
  ++row;
  label(QObject::tr("Height:"));
  m_tfHeight = field("tfHeight");
  m_stHeight = new Stepper(window);
  m_stHeight->setObjectName(QStringLiteral("stHeight"));
  grid->addWidget(m_stHeight, row, 2);
  ++row;
  label(QObject::tr("Scale X:"));
  m_scaleXField = field("scaleX");
  unit(QStringLiteral("%"));
  ++row;
  label(QObject::tr("Scale Y:"));
  m_scaleYField = field("scaleY");
  unit(QStringLiteral("%"));
  ++row;
  label(QObject::tr("Angle:"));
  m_angleField = field("angle");
  unit(QStringLiteral("\u00B0"));
  ++row;
  label(QObject::tr("Shear X:"));
  m_sheerXField = field("sheerX");
  unit(QStringLiteral("\u00B0"));
  ++row;
  label(QObject::tr("Shear Y:"));
  m_sheerYField = field("sheerY");
  unit(QStringLiteral("\u00B0"));
  ++row;
  auto* help = new QPushButton(QStringLiteral("?"), window);
  help->setObjectName(QStringLiteral("sheet_transform_help"));
  help->setToolTip(QObject::tr("Help"));
  // The width is set to the preferred height, which makes the button about square.
  help->setFixedWidth(help->sizeHint().height());
  grid->addWidget(help, row, 0, Qt::AlignLeft);
  m_helpButton = help;
  grid->setColumnStretch(1, 1);
  // Set before loading, so a call to window() made during windowDidLoad() returns this window
  // instead of building a second one.
  m_window = window;
  windowDidLoad();
  return m_window;
}

void Transform::BindNumberField(QLineEdit* field, const std::string& key,
                                std::shared_ptr<const Runtime::ValueTransformer> transformer, void (Transform::*action)()) {
  QPointer<QLineEdit> guard(field);
  auto binding = std::make_shared<Runtime::Binding>(*this, key, Runtime::BindingOptions{std::move(transformer), false},
                                                    [guard](const Runtime::Value& shown) {
                                                      if (guard == nullptr) return;
                                                      const double* number = Runtime::NumberOf(shown);
                                                      // A value without a number leaves the field empty.
                                                      // setText() also clears the modified flag the
                                                      // handler below tests.
                                                      guard->setText(number != nullptr ? NumberText(*number) : QString());
                                                    });
  // The handler holds the binding weakly, so m_fieldBindings stays its owner and clearing that
  // list ends the editing.
  const std::weak_ptr<Runtime::Binding> weak = binding;
  QObject::connect(field, &QLineEdit::editingFinished, field, [this, guard, weak, action] {
    const std::shared_ptr<Runtime::Binding> bound = weak.lock();
    // Leaving a field without typing does nothing. Otherwise a stored 33.3333, shown as 33.33,
    // would be written back rounded.
    if (!bound || guard == nullptr || !guard->isModified()) return;
    const std::optional<double> number = TypedNumber(guard->text());
    // Text that is no number, or a value the key refuses, is dropped and the binding shows the
    // key's value again.
    if (!number || !bound->Edit(Runtime::Value(*number))) {
      bound->Refresh();
      return;
    }
    // Return and the later loss of focus both raise editingFinished; clearing the flag keeps the
    // second from sending the same edit again.
    guard->setModified(false);
    // Runs after the edit because it sends the stored member. The scale fields pass null, since
    // their setters collect the change themselves.
    if (action != nullptr) (this->*action)();
  });
  m_fieldBindings.push_back(std::move(binding));
}

void Transform::ShowProportionalImage() {
  if (m_proportionalButton == nullptr) return;
  const QImage image = proportionalImage();
  // The tint is taken from the palette at the time of the call, so the icon keeps that colour
  // until it is drawn again.
  const QColor tint = m_proportionalButton->palette().color(QPalette::ButtonText);
  m_proportionalButton->setIcon(QIcon(QPixmap::fromImage(TintedImage(image, tint))));
}

void Transform::windowDidLoad() {
  const auto angles = std::make_shared<const KyvAngleTransformer1>();
  const auto percent = std::make_shared<const KyvPercentTransformer>();
  BindNumberField(m_scaleXField, "scaleX", percent, nullptr);
  BindNumberField(m_scaleYField, "scaleY", percent, nullptr);
  BindNumberField(m_angleField, "angle", angles, &Transform::angleChanged);
  BindNumberField(m_sheerXField, "sheerX", angles, &Transform::sheerXChanged);
  BindNumberField(m_sheerYField, "sheerY", angles, &Transform::sheerYChanged);
  // The stepper and the scale field of an axis follow the availability of its size, so all three
  // are enabled or disabled together.
  for (const auto& [control, key] :
       {std::pair<QObject*, const char*>{m_tfWidth, "widthAvailable"}, {m_stWidth, "widthAvailable"},
        {m_scaleXField, "widthAvailable"}, {m_tfHeight, "heightAvailable"}, {m_stHeight, "heightAvailable"},
        {m_scaleYField, "heightAvailable"}, {m_angleField, "rotateAvailable"}, {m_sheerXField, "sheerXAvailable"},
        {m_sheerYField, "sheerYAvailable"}}) {
    BindControl(control, "enabled", *this, key);
  }
  BindControl(m_proportionalButton, "value", *this, "proportional");
  // Qt raises clicked for a user's click but not for setChecked(), so a report that opens the lock
  // does not take a new ratio.
  QObject::connect(m_proportionalButton, &QAbstractButton::clicked, m_proportionalButton,
                   [this] { proportionalClicked(); });
  const std::weak_ptr<Transform*> weak = m_self;
  // Observes the object's own keys: setProportional() announces the image on a click as well as on
  // a report, and the icon follows.
  m_observers.AddObserver(
      [weak](const std::string& key) {
        const auto self = weak.lock();
        if (self && key == "proportionalImage") (*self)->ShowProportionalImage();
      },
      DidChange());
  // Nothing has been announced to this observer yet, so the first icon is drawn directly.
  ShowProportionalImage();
  QObject::connect(m_helpButton, &QPushButton::clicked, m_helpButton, [button = m_helpButton] {
    ApplicationRouter().SendAction("launchMireloHelp:", static_cast<QObject*>(button.data()));
  });

  // Asks for the current numbers, so the window does not have to wait for the next change of the
  // selection to fill its fields.
  requestTransformSelectionNotification();
  setupBindings();
}

void Transform::orderFront(void*) {
  // Builds the window on the first call; later calls bring back the same one, even after it was
  // closed.
  QWidget* shown = window();
  shown->show();
  shown->raise();
}
