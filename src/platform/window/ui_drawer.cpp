/*
 * Paints the laid-out widgets into ImGui's background draw list and answers taps from what was
 * painted. draw() walks the widgets in order; each one adds its image, slider and text, and its
 * tap area goes into hits_. fingerDown() and fingerUp() search the hits_ of the latest draw(), so
 * they follow what the player last saw. Texts also feed the glyph set: a new character only sets a
 * flag, and refreshFont() rebuilds the atlas between frames.
 */
#include "platform/window/ui_drawer.h"

#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/ui/closes_with_screen.h"
#include "platform/ui/ui.h"
#include "platform/window/ui_icons.h"
#include "platform/window/ui_pictures.h"
#include "platform/window/ui_theme.h"

namespace nm::window {
namespace {

// The atlas is rasterised at this size; texts of other sizes scale it.
constexpr float kAtlasPixels = 40;

// Channels are clamped before rounding to 0..255, so a colour brighter than 1 saturates instead of
// wrapping: 0.5 becomes 128 and 1.2 becomes 255. alphaScale fades a colour without changing its
// hue.
ImU32 toImColor(Color c, float alphaScale = 1) {
  const auto channel = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return IM_COL32(channel(c.r), channel(c.g), channel(c.b), channel(c.a * alphaScale));
}

// Taking the shorter side keeps the corners of a long button from meeting: 100 x 40 pixels gives
// 40 * 0.28 = 11.2.
float rounding(const ScreenRect& r) { return std::min(r.width, r.height) * theme::kRounding; }

// UTF-8 of a character of the basic plane.
std::string utf8(char16_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xc0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else {
    // The icon glyphs take this three-byte form: 0xe5c4 becomes ee 97 84.
    out += static_cast<char>(0xe0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  }
  return out;
}

// A prize wheel of eight 45° slots turned `degrees` counter-clockwise: slot k is centred k slots clockwise
// of the top when unturned.
void drawDisc(ImDrawList& list, Vector2 c, float radius, float degrees) {
  constexpr int kSlots = 8;
  constexpr int kSteps = 12;
  constexpr float kPi = 3.14159265f;
  const ImU32 colours[] = {toImColor(theme::kWheelA), toImColor(theme::kWheelB)};
  list.AddCircleFilled({c.x, c.y}, radius, toImColor(theme::kCoinRim), 64);
  const float r = radius * 0.94f;
  for (int k = 0; k < kSlots; ++k) {
    // Angles grow counter-clockwise, so later slots subtract: unturned, slot 2 is centred at -90°,
    // to the right of the hub.
    const float centre = degrees - 45.0f * static_cast<float>(k);
    list.PathLineTo({c.x, c.y});
    // Both ends are included, 13 points at 3.75° apart, so that neighbouring slots share an edge
    // and leave no gap.
    for (int i = 0; i <= kSteps; ++i) {
      const float a = (centre - 22.5f + 45.0f * static_cast<float>(i) / kSteps) * kPi / 180;
      // Counter-clockwise from the top on a y-down screen.
      list.PathLineTo({c.x - std::sin(a) * r, c.y - std::cos(a) * r});
    }
    // Slots 0 to 6 alternate between the two colours; the last one is grey.
    list.PathFillConvex(k == kSlots - 1 ? toImColor(theme::kButtonDisabled) : colours[k % 2]);
  }
  list.AddCircleFilled({c.x, c.y}, radius * 0.16f, toImColor(theme::kCoinRim), 32);
  list.AddCircleFilled({c.x, c.y}, radius * 0.11f, toImColor(theme::kCoin), 32);
}

// A dialog's backdrop keeps taps from the screen behind it; a screen's own dimming does not.
bool blocksTaps(const GameObject& object) {
  // An image that is disabled or fully transparent does not block, so an invisible backdrop cannot
  // swallow taps.
  const auto* image = object.getComponent<Image>();
  return object.getComponent<ClosesWithScreen>() && image && image->enabled() && image->color().a > 0;
}

}  // namespace

// The known texts go into the glyph set before the first build, so showing them later needs no
// rebuild.
UiDrawer::UiDrawer(std::filesystem::path fontFile, std::filesystem::path iconFile, std::vector<std::string> knownTexts)
    : fontFile_(std::move(fontFile)), iconFile_(std::move(iconFile)) {
  for (const std::string& text : knownTexts) glyphs_.add(text);
  buildFont();
}

void UiDrawer::buildFont() {
  ranges_ = glyphs_.ranges();
  ImGuiIO& io = ImGui::GetIO();
  io.Fonts->Clear();
  // Clear() destroys the fonts, so the old pointer must not outlive it.
  font_ = nullptr;
  iconsLoaded_ = false;
  std::error_code error;
  ImFontConfig config;
  config.OversampleH = 1;
  config.OversampleV = 1;
  config.PixelSnapH = true;
  // The ranges are handed over by reinterpret_cast, which holds only while ImWchar is 16 bits
  // wide; an ImGui set up for 32-bit characters fails here instead of reading garbage.
  static_assert(sizeof(ImWchar) == sizeof(std::uint16_t));
  if (!fontFile_.empty() && std::filesystem::exists(fontFile_, error)) {
    font_ = io.Fonts->AddFontFromFileTTF(fontFile_.c_str(), kAtlasPixels, &config, reinterpret_cast<const ImWchar*>(ranges_.data()));
  }
  // Besides covering a missing file, this makes sure a font exists before the icons are added,
  // since merging needs one to merge into.
  if (!font_) font_ = io.Fonts->AddFontDefault();
  if (!iconFile_.empty() && std::filesystem::exists(iconFile_, error)) {
    // Merged into the text font, so one font draws captions and icons alike.
    ImFontConfig icons = config;
    icons.MergeMode = true;
    // Moves the icons down by a tenth of the atlas size, 4 pixels at 40.
    icons.GlyphOffset = {0, kAtlasPixels * 0.1f};
    iconsLoaded_ = io.Fonts->AddFontFromFileTTF(iconFile_.c_str(), kAtlasPixels, &icons,
                                                reinterpret_cast<const ImWchar*>(iconGlyphRanges())) != nullptr;
  }
  glyphsMissing_ = false;
}

// The texture has to be replaced together with the atlas: glyph coordinates from a new atlas would
// pick the wrong pixels out of the old texture. The flag makes this cheap to call on every frame.
void UiDrawer::refreshFont() {
  if (!glyphsMissing_) return;
  ImGui_ImplOpenGL3_DestroyFontsTexture();
  buildFont();
  ImGui_ImplOpenGL3_CreateFontsTexture();
}

void UiDrawer::draw(const Engine& engine, int width, int height) {
  // Tap areas are rebuilt from nothing each frame, while the two counters only rewind, leaving the
  // old entries of frame_ to be overwritten.
  hits_.clear();
  drawnStrings_ = 0;
  drawnWidgets_ = 0;
  const ImGuiIO& io = ImGui::GetIO();
  // Taken before any widget is drawn, because drawImage() chooses the hover and pressed faces from
  // them.
  pointer_ = {io.MousePos.x, io.MousePos.y};
  pointerDown_ = io.MouseDown[0];
  ImDrawList& list = *ImGui::GetBackgroundDrawList();
  layoutWidgets(engine, width, height, laidOut_);
  for (const LaidOutWidget& widget : laidOut_) drawWidget(widget, list);
  // Cuts off what a busier frame left behind: after 10 strings, a frame with 7 overwrites the
  // first 7 and drops the last 3.
  frame_.strings.resize(drawnStrings_);
  frame_.widgets.resize(drawnWidgets_);
}

void UiDrawer::noteString(const std::string& s) {
  if (drawnStrings_ < frame_.strings.size()) {
    frame_.strings[drawnStrings_].assign(s);
  } else {
    frame_.strings.push_back(s);
  }
  ++drawnStrings_;
}

void UiDrawer::noteWidget(const std::string& name, const ScreenRect& rect) {
  if (drawnWidgets_ < frame_.widgets.size()) {
    frame_.widgets[drawnWidgets_].name.assign(name);
    frame_.widgets[drawnWidgets_].rect = rect;
  } else {
    frame_.widgets.push_back({name, rect});
  }
  ++drawnWidgets_;
}

// The order inside a widget matters: image first, then the slider's bar, then the text, so a
// button's caption lies on its face. The tap area is added whether or not the button has an image.
void UiDrawer::drawWidget(const LaidOutWidget& widget, ImDrawList& list) {
  const GameObject& object = *widget.object;
  const ScreenRect& r = widget.rect;
  if (drawsSomething(object)) noteWidget(object.name(), r);
  const auto* button = object.getComponent<Button>();
  const bool buttonShown = button && button->enabled();
  // The walk only reaches active objects under enabled canvases, so this is Button::pressable() without
  // its search of the ancestors.
  const bool pressable = buttonShown && button->interactable();
  if (const auto* image = object.getComponent<Image>(); image && image->enabled()) {
    drawImage(*image, r, buttonShown, pressable, list);
  }
  if (pressable) {
    hits_.push_back({r, Handle<Button>(button)});
  } else if (blocksTaps(object)) {
    // An empty handle marks an area that takes the tap and presses nothing; buttonAt() stops at it
    // and never reaches the buttons drawn before it.
    hits_.push_back({r, Handle<Button>()});
  }
  if (const auto* slider = object.getComponent<Slider>(); slider && slider->enabled()) {
    // The bar takes 35% of the height but at least 4 pixels, centred vertically. The filled part
    // grows from the left: a value of 0.25 on a bar 200 pixels wide fills 50.
    const float barHeight = std::max(r.height * 0.35f, 4.0f);
    const Vector2 c = r.centre();
    const ImVec2 b0{r.x, c.y - barHeight * 0.5f};
    const ImVec2 b1{r.x + r.width, c.y + barHeight * 0.5f};
    list.AddRectFilled(b0, b1, IM_COL32(12, 16, 28, 210), barHeight * 0.5f);
    list.AddRectFilled(b0, {r.x + r.width * slider->normalizedValue(), b1.y}, toImColor(theme::kButton), barHeight * 0.5f);
    list.AddRect(b0, b1, IM_COL32(255, 255, 255, 90), barHeight * 0.5f);
  }
  if (const auto* text = object.getComponent<Text>(); text && text->enabled() && !text->text().empty()) {
    drawText(*text, r, widget.scale, list);
  }
}

// Tries the looks in a fixed order and stops at the first that fits: the sprite's texture, the
// button face, the icon for the sprite's name, and last a plain tinted rectangle. A textured
// button therefore shows its texture in every state, without hover or pressed colours.
void UiDrawer::drawImage(const Image& image, const ScreenRect& r, bool button, bool pressable, ImDrawList& list) {
  const ImVec2 p0{r.x, r.y};
  const ImVec2 p1{r.x + r.width, r.y + r.height};
  const Color tint = image.color();
  const GLuint texture = image.sprite() ? textures_.get(image.sprite()->texture) : 0;
  if (texture) {
    list.AddImage(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(texture)), p0, p1, {0, 0}, {1, 1},
                  toImColor(tint));
    return;
  }
  if (button) {
    // White counts as no tint chosen and gives the theme's colour; another tint replaces only the
    // resting face, not the hover, pressed or disabled ones.
    Color face = tint == Color::white() ? theme::kButton : tint;
    if (!pressable) {
      face = theme::kButtonDisabled;
    } else if (r.contains(pointer_)) {
      // downOn_ is empty when the finger went down outside every button, so dragging such a press
      // over a button shows hover, not pressed.
      face = pointerDown_ && downOn_.get() ? theme::kButtonPressed : theme::kButtonHover;
    }
    const float round = rounding(r);
    // The shadow is the same shape moved down by 6% of the height, and must come before the face
    // that covers it.
    list.AddRectFilled({p0.x, p0.y + r.height * 0.06f}, {p1.x, p1.y + r.height * 0.06f}, IM_COL32(0, 0, 0, 90), round);
    list.AddRectFilled(p0, p1, toImColor(face), round);
    list.AddRect(p0, p1, toImColor(theme::kButtonEdge, pressable ? 1.0f : 0.4f), round, 0, std::max(1.0f, r.height * 0.03f));
    return;
  }
  const Icon icon = iconFor(image.spriteName());
  const Vector2 c = r.centre();
  const float radius = std::min(r.width, r.height) * 0.5f;
  switch (icon.shape) {
    case Shape::Coin:
      list.AddCircleFilled({c.x, c.y}, radius, toImColor(theme::kCoinRim), 32);
      list.AddCircleFilled({c.x, c.y}, radius * 0.8f, toImColor(theme::kCoin), 32);
      list.AddCircle({c.x, c.y}, radius * 0.55f, toImColor(theme::kCoinRim), 32, std::max(1.0f, radius * 0.12f));
      return;
    case Shape::PipOn:
    case Shape::PipOff:
      list.AddRectFilled(p0, p1, toImColor(icon.shape == Shape::PipOn ? theme::kPipOn : theme::kPipOff), radius * 0.4f);
      return;
    case Shape::Disc:
      drawDisc(list, c, radius, image.transform().eulerAngles().z);
      return;
    case Shape::RevCounter:
      drawRevCounter(list, r, image.transform().localEulerAngles().z);
      return;
    case Shape::Scenery:
      drawScenery(list, r, static_cast<Scenery>(icon.picture));
      return;
    case Shape::Glyph:
      if (iconsLoaded_ && font_) {
        // The glyph is sized to the shorter side and centred by its measured extent, with a dark
        // copy beneath, shifted by 4% of the size. Without the icon font a plain tinted circle
        // stands in.
        const std::string s = utf8(icon.glyph);
        const float size = std::min(r.width, r.height);
        const ImVec2 extent = font_->CalcTextSizeA(size, FLT_MAX, 0, s.data(), s.data() + s.size());
        const ImVec2 at{c.x - extent.x * 0.5f, c.y - extent.y * 0.5f};
        list.AddText(font_, size, {at.x + size * 0.04f, at.y + size * 0.04f}, IM_COL32(0, 0, 0, 140), s.data(), s.data() + s.size());
        list.AddText(font_, size, at, toImColor(tint), s.data(), s.data() + s.size());
      } else {
        list.AddCircleFilled({c.x, c.y}, radius * 0.8f, toImColor(tint), 24);
      }
      return;
    case Shape::None:
      break;
  }
  // A panel, card or backdrop: a plain white image is only a container. Backdrops fill to the edges.
  const auto* rect = image.getComponent<RectTransform>();
  const bool backdrop = rect && rect->stretched();
  // A stretched backdrop gets square corners so that nothing shows through at the screen's
  // corners; a 300 x 200 card gets 200 * 0.28 * 0.2 = 11.2 pixels.
  if (tint != Color::white()) list.AddRectFilled(p0, p1, toImColor(tint), backdrop ? 0 : rounding(r) * 0.2f);
}

void UiDrawer::drawText(const Text& text, const ScreenRect& r, float scale, ImDrawList& list) {
  if (!font_) return;
  const std::string& s = text.text();
  // This frame still draws with the old atlas; the new character appears once refreshFont() has
  // run.
  if (glyphs_.add(s)) glyphsMissing_ = true;
  noteString(s);
  // A caption shrinks to fit its rectangle rather than spill out of it.
  float size = text.fontSize() * scale;
  ImVec2 extent = font_->CalcTextSizeA(size, FLT_MAX, 0, s.data(), s.data() + s.size());
  if (extent.x > r.width && extent.x > 0) size *= r.width / extent.x;
  if (extent.y > r.height && extent.y > 0) size = std::min(size, size * r.height / extent.y);
  // Measured again because the size may have shrunk, and both alignment and centring need the
  // final extent.
  extent = font_->CalcTextSizeA(size, FLT_MAX, 0, s.data(), s.data() + s.size());
  const Vector2 c = r.centre();
  float x = c.x - extent.x * 0.5f;
  if (text.alignment() == TextAlignment::Left) x = r.x;
  if (text.alignment() == TextAlignment::Right) x = r.x + r.width - extent.x;
  const float y = c.y - extent.y * 0.5f;
  // An outline keeps any colour readable over the 3D view.
  const float o = std::max(1.0f, size * 0.05f);
  // The outline fades with its text: at a text alpha of 0.5 its own 0.85 becomes 0.425.
  const ImU32 outline = toImColor(theme::kTextOutline, text.color().a);
  // Four sides and the lower right corner, which gives the outline a slight shadow. They are drawn
  // first so that the text itself ends up on top.
  for (const ImVec2 d : {ImVec2{-o, 0}, ImVec2{o, 0}, ImVec2{0, -o}, ImVec2{0, o}, ImVec2{o, o}}) {
    list.AddText(font_, size, {x + d.x, y + d.y}, outline, s.data(), s.data() + s.size());
  }
  list.AddText(font_, size, {x, y}, toImColor(text.color()), s.data(), s.data() + s.size());
}

Button* UiDrawer::buttonAt(Vector2 at) const {
  // Searched backwards because the last area drawn is the topmost. The first one containing the
  // point decides, even when its handle is empty.
  for (auto hit = hits_.rbegin(); hit != hits_.rend(); ++hit) {
    if (hit->rect.contains(at)) return hit->button.get();
  }
  return nullptr;
}

void UiDrawer::fingerDown(Vector2 at) { downOn_ = Handle<Button>(buttonAt(at)); }

// Only the two end points count: a finger may slide off the button and back and still press it.
// downOn_ is cleared before press() runs and also when the lift misses, so every press needs a
// fingerDown() of its own.
void UiDrawer::fingerUp(Vector2 at) {
  Button* down = downOn_.get();
  downOn_ = nullptr;
  if (down && buttonAt(at) == down) down->press();
}

}  // namespace nm::window
