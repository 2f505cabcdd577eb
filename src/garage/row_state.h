#pragma once
// What a garage row shows about its item for the car on show: its price while the item is for sale,
// else an icon and a caption in the chosen language on the row's price tag. The price label keeps the
// text its item writes (the command line reads ownership from it) and is drawn only while for sale.

#include <string>

namespace nm {

class GameObject;

enum class RowState { ForSale, Owned, Fitted, On, Off, MaxLevel };

// Objects under a row's price tag (the row button's first child), beside the price label.
inline constexpr const char* kRowStateIcon = "StateIcon";
inline constexpr const char* kRowStateLabel = "StateLabel";

// The state's caption from the table and its picture's name; both empty for ForSale.
std::string rowStateText(RowState state);
std::string rowStateIcon(RowState state);

// A worn item is fitted whether or not its ownership was recorded yet (a car's stock rim).
inline RowState ownedRowState(bool owned, bool fitted) {
  return fitted ? RowState::Fitted : owned ? RowState::Owned : RowState::ForSale;
}

// Shows state on a row button; a row without the state icon and label is left alone.
void showRowState(const GameObject& row, RowState state);

}  // namespace nm
