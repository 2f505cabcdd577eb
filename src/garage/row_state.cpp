/*
 * Turns a row's state into what its price tag draws. The lookups go through one table of looks,
 * and showRowState() applies the result to the tag's icon, caption and price label. It compares
 * before it writes, so calling it every frame with an unchanged state sets nothing anew.
 */
#include "garage/row_state.h"

#include <memory>

#include "foundation/localization.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/render/sprite.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace nm {

namespace {

struct Look {
  RowState state;
  const char* caption;
  const char* icon;
  Color colour;  // of the caption and the icon; it stands over the 3D view
};

constexpr Color kGreen{0.45f, 0.95f, 0.55f, 1};
constexpr Look kLooks[] = {
    {RowState::Owned, "OwnedText", "owned", Color::white()},
    {RowState::Fitted, "FittedText", "check", kGreen},
    {RowState::On, "OnText", "toggle on", kGreen},
    {RowState::Off, "OffText", "toggle off", {0.8f, 0.82f, 0.88f, 1}},
    {RowState::MaxLevel, "MaxLevelText", "star", {1, 0.8f, 0.2f, 1}},
};

// Gives null for ForSale, which has no entry in the table; the callers turn that into an empty
// caption, an empty icon name and unchanged colours.
const Look* lookOf(RowState state) {
  for (const Look& look : kLooks) {
    if (look.state == state) return &look;
  }
  return nullptr;
}

template <class C>
C* componentOf(const Transform* at) {
  return at ? at->gameObject().getComponent<C>() : nullptr;
}

}  // namespace

std::string rowStateText(RowState state) {
  const Look* look = lookOf(state);
  return look ? localized(look->caption) : std::string();
}

std::string rowStateIcon(RowState state) {
  const Look* look = lookOf(state);
  return look ? look->icon : std::string();
}

void showRowState(const GameObject& row, RowState state) {
  const Transform& t = row.transform();
  if (t.childCount() == 0) return;
  const Transform& tag = t.child(0);
  Image* icon = componentOf<Image>(tag.find(kRowStateIcon));
  Text* label = componentOf<Text>(tag.find(kRowStateLabel));
  // The search includes inactive objects and takes the first text under the tag. If that is the
  // state label itself, the tag has no price label ahead of it, and the check below leaves the row
  // alone rather than treat one text as both.
  Text* price = tag.gameObject().getComponentInChildren<Text>(true);
  if (!icon || !label || !price || price == label) return;
  const bool forSale = state == RowState::ForSale;
  if (price->enabled() != forSale) price->setEnabled(forSale);
  if (icon->enabled() == forSale) icon->setEnabled(!forSale);
  if (std::string named = rowStateIcon(state); icon->spriteName() != named) {
    icon->setSprite(std::make_shared<const Sprite>(Sprite{.name = std::move(named), .texture = nullptr}));
  }
  if (std::string text = rowStateText(state); label->text() != text) label->setText(std::move(text));
  // The label's colour stands for both: going from Owned to Fitted finds white instead of green
  // and recolours label and icon together. Recolouring only one of them elsewhere would break this
  // test.
  if (const Look* look = lookOf(state); look && label->color() != look->colour) {
    label->setColor(look->colour);
    icon->setColor(look->colour);
  }
}

}  // namespace nm
