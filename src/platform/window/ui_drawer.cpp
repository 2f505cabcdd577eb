/*
 * Walks the object tree under each active root canvas, drawing widgets into ImGui's background
 * list and recording the pressable buttons it passes. Taps are answered from that record, so they
 * refer to the last drawn frame and find nothing before the first. Texts met on the way feed the
 * glyph set; when one brings new characters, a flag makes refreshFont() rebuild the atlas before a
 * later frame. Position and scale are passed down the recursion, so a child is placed from its
 * parent's centre.
 */
#include "platform/window/ui_drawer.h"

#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <string_view>

#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/ui/ui.h"

namespace nm::window {
namespace {

// The atlas is rasterised at this size; texts of other sizes scale it.
constexpr float kAtlasPixels = 40;

ImU32 toImColor(Color c, float alphaScale = 1) {
  // Clamped first, then rounded to the nearest step: 0.5 becomes 127.5 + 0.5 = 128.
  const auto channel = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return IM_COL32(channel(c.r), channel(c.g), channel(c.b), channel(c.a * alphaScale));
}

// A disabled canvas hides its whole subtree, since visit() returns before reaching the children;
// an object without a canvas counts as shown.
bool shownCanvas(const GameObject& object) {
  for (const auto& component : object.components()) {
    if (const auto* canvas = dynamic_cast<const Canvas*>(component.get()); canvas && !canvas->enabled()) return false;
  }
  return true;
}

// Looks at direct children only, so a label nested deeper does not suppress the caption.
bool hasChildText(const GameObject& object) {
  for (const Transform* child : object.transform().children()) {
    if (child->gameObject().activeSelf() && child->gameObject().getComponent<Text>()) return true;
  }
  return false;
}

// A button without a label of its own shows its object's name, less a trailing "Button".
std::string_view captionOf(const GameObject& object) {
  std::string_view name = object.name();
  constexpr std::string_view kSuffix = "Button";
  // "PlayButton" becomes "Play", while an object named just "Button" keeps its name rather than
  // showing nothing.
  if (name.size() > kSuffix.size() && name.ends_with(kSuffix)) name.remove_suffix(kSuffix.size());
  return name;
}

}  // namespace

UiDrawer::UiDrawer(std::filesystem::path fontFile, std::vector<std::string> knownTexts) : fontFile_(std::move(fontFile)) {
  // Texts known beforehand go into the first atlas, which spares a rebuild when they appear.
  for (const std::string& text : knownTexts) glyphs_.add(text);
  buildFont();
}

void UiDrawer::buildFont() {
  ranges_ = glyphs_.ranges();
  ImGuiIO& io = ImGui::GetIO();
  io.Fonts->Clear();
  // Clearing the atlas frees its fonts, so the old pointer must not survive it.
  font_ = nullptr;
  std::error_code error;
  // The error_code overload reports a failed lookup as false instead of throwing.
  if (!fontFile_.empty() && std::filesystem::exists(fontFile_, error)) {
    ImFontConfig config;
    config.OversampleH = 1;
    config.OversampleV = 1;
    config.PixelSnapH = true;
    static_assert(sizeof(ImWchar) == sizeof(std::uint16_t));
    font_ = io.Fonts->AddFontFromFileTTF(fontFile_.c_str(), kAtlasPixels, &config, reinterpret_cast<const ImWchar*>(ranges_.data()));
  }
  if (!font_) font_ = io.Fonts->AddFontDefault();
  glyphsMissing_ = false;
}

void UiDrawer::refreshFont() {
  if (!glyphsMissing_) return;
  // The texture holds the old atlas, so it is destroyed before the rebuild and created again from
  // the new one.
  ImGui_ImplOpenGL3_DestroyFontsTexture();
  buildFont();
  ImGui_ImplOpenGL3_CreateFontsTexture();
}

void UiDrawer::draw(const Engine& engine, int width, int height) {
  hits_.clear();
  ImDrawList& list = *ImGui::GetBackgroundDrawList();
  const float scale = referenceScale(width, height);
  const Vector2 centre{static_cast<float>(width) * 0.5f, static_cast<float>(height) * 0.5f};
  for (const GameObject* root : engine.rootObjects()) {
    if (root->activeSelf() && root->getComponent<Canvas>()) visit(*root, centre, scale, list);
  }
}

void UiDrawer::visit(const GameObject& object, Vector2 parentCentre, float scale, ImDrawList& list) {
  if (!object.activeSelf() || !shownCanvas(object)) return;
  const auto* rect = object.getComponent<RectTransform>();
  const Vector3 local = object.transform().localPosition();
  const Vector3 localScale = object.transform().localScale();
  const Vector2 size = rect ? rect->sizeDelta() : Vector2{0, 0};
  // Children and text inherit this scale. With scale 1 and a local scale of 0.5, a child 40 units
  // from the centre lands 20 pixels away.
  const float widgetScale = scale * std::max(std::fabs(localScale.x), 0.0f);
  ScreenRect r = layoutRect(parentCentre, {local.x, local.y}, size, scale);
  // The object's own scale grows or shrinks it about its centre (pop-ups and pulsing icons).
  const Vector2 c = r.centre();
  r = {c.x - r.width * 0.5f * localScale.x, c.y - r.height * 0.5f * localScale.y, r.width * localScale.x,
       r.height * localScale.y};
  const ImVec2 p0{r.x, r.y};
  const ImVec2 p1{r.x + r.width, r.y + r.height};

  const auto* button = object.getComponent<Button>();
  const bool buttonShown = button && button->enabled();
  // The walk only reaches active objects under enabled canvases, so this is Button::pressable() without
  // its search of the ancestors.
  const bool pressable = buttonShown && button->interactable();
  // A picture wins over a button face, and a button face over the marker patch. An untextured
  // image that has children and no button draws nothing, so plain containers do not cover their
  // contents.
  if (const auto* image = object.getComponent<Image>(); image && image->enabled()) {
    const Color tint = image->color();
    const GLuint texture = image->sprite() ? textures_.get(image->sprite()->texture) : 0;
    if (texture) {
      list.AddImage(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(texture)), p0, p1, {0, 0}, {1, 1},
                    toImColor(tint));
    } else if (buttonShown) {
      // Plain white is taken as no chosen colour and replaced by a visible default.
      const Color face = tint == Color::white() ? Color{0.16f, 0.42f, 0.78f, 0.92f} : tint;
      list.AddRectFilled(p0, p1, toImColor(face, pressable ? 1.0f : 0.45f), 10 * scale);
      list.AddRect(p0, p1, IM_COL32(255, 255, 255, pressable ? 160 : 60), 10 * scale, 0, std::max(1.0f, 2 * scale));
    } else if (object.transform().childCount() == 0) {
      // An icon or marker whose picture is not loaded: a patch of its tint.
      const Color patch = tint == Color::white() ? Color{1, 0.85f, 0.3f, 0.8f} : tint;
      // A quarter of the size each way from the centre covers half the width and height. An 80
      // pixel square gives a 40 pixel patch with radius 20, a disc.
      list.AddRectFilled({c.x - r.width * 0.25f, c.y - r.height * 0.25f}, {c.x + r.width * 0.25f, c.y + r.height * 0.25f},
                         toImColor(patch), r.width * 0.25f);
    }
  }
  // Only pressable buttons are recorded, so a disabled one does not block a pressable one beneath
  // it.
  if (pressable) hits_.push_back({r, Handle<Button>(button)});
  if (buttonShown && !object.getComponent<Text>() && !hasChildText(object) && font_) {
    const std::string_view caption = captionOf(object);
    const float textSize = 26 * widgetScale;
    const ImVec2 extent = font_->CalcTextSizeA(textSize, FLT_MAX, 0, caption.data(), caption.data() + caption.size());
    list.AddText(font_, textSize, {c.x - extent.x * 0.5f, c.y - extent.y * 0.5f}, IM_COL32(255, 255, 255, 255),
                 caption.data(), caption.data() + caption.size());
  }
  if (const auto* slider = object.getComponent<Slider>(); slider && slider->enabled()) {
    const float barHeight = std::max(8 * scale, 3.0f);
    const ImVec2 b0{r.x, c.y - barHeight * 0.5f};
    const ImVec2 b1{r.x + r.width, c.y + barHeight * 0.5f};
    list.AddRectFilled(b0, b1, IM_COL32(20, 20, 28, 200), barHeight * 0.5f);
    list.AddRectFilled(b0, {r.x + r.width * slider->normalizedValue(), b1.y}, IM_COL32(255, 190, 40, 255), barHeight * 0.5f);
  }
  if (const auto* text = object.getComponent<Text>(); text && text->enabled() && !text->text().empty() && font_) {
    // The text is still drawn this frame with the present atlas; the flag only schedules the
    // rebuild, which cannot happen inside an ImGui frame.
    if (glyphs_.add(text->text())) glyphsMissing_ = true;
    const std::string& s = text->text();
    const float textSize = text->fontSize() * widgetScale;
    const ImVec2 extent = font_->CalcTextSizeA(textSize, FLT_MAX, 0, s.data(), s.data() + s.size());
    float x = c.x - extent.x * 0.5f;
    if (text->alignment() == TextAlignment::Left) x = r.x;
    if (text->alignment() == TextAlignment::Right) x = r.x + r.width - extent.x;
    const float y = c.y - extent.y * 0.5f;
    // A soft shadow keeps light text readable over a bright sky.
    list.AddText(font_, textSize, {x + 2 * scale, y + 2 * scale}, IM_COL32(0, 0, 0, 150), s.data(), s.data() + s.size());
    list.AddText(font_, textSize, {x, y}, toImColor(text->color()), s.data(), s.data() + s.size());
  }
  // Children come after their parent, in both drawing order and hits_, which buttonAt() relies on.
  for (const Transform* child : object.transform().children()) visit(child->gameObject(), c, widgetScale, list);
}

Button* UiDrawer::buttonAt(Vector2 at) const {
  // Searched backwards because the last one recorded was drawn on top.
  for (auto hit = hits_.rbegin(); hit != hits_.rend(); ++hit) {
    if (hit->rect.contains(at)) return hit->button.get();
  }
  return nullptr;
}

// A touch beside every button stores null, so the lift that follows presses nothing.
void UiDrawer::fingerDown(Vector2 at) { downOn_ = Handle<Button>(buttonAt(at)); }

void UiDrawer::fingerUp(Vector2 at) {
  Button* down = downOn_.get();
  // Cleared before pressing, so a second lift without a new touch does nothing.
  downOn_ = nullptr;
  if (down && buttonAt(at) == down) down->press();
}

}  // namespace nm::window
