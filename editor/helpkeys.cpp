// The second help page's keys. A new command adds its line here, with its key.
#include "editor/helpkeys.h"

// Supplies the rows that the help screen prints in this order, 33 to a page with the keys padded
// to 11 characters, so these 25 fit on one page; the rows that begin with a space are keys for a
// drawing under way and belong below the two that start one.
const HelpKey kMoreHelpKeys[] = {
    {"Ctrl+Z", "Undo the last change"},
    {"Ctrl+Y", "Redo (also Ctrl+Shift+Z)"},
    {"F2", "Save the level"},
    {"F3", "Save the level under a new name"},
    {"F5", "Preferences"},
    {"F6", "Test the level in a game"},
    {"Shift+F6", "Test it from the pointer"},
    {"F8", "Operations on the selection"},
    {"F9", "Insert a standard shape"},
    {"F10", "Check the level"},
    {"Shift+M", "Mark the objects in a box"},
    {"Shift+Tab", "The previous editing mode"},
    {"R", "The ruler"},
    {"I", "Information bar on and off"},
    {"F4, A", "Find a Thing type, find next"},
    {"Wheel", "Zoom in or out at the pointer"},
    {"Wheel", "Move in menus and lists"},
    {"Click title", "Open its menu; click to choose"},
    {"W", "Draw lines: click the points"},
    {"Shift+W", "Drag a rectangle/polygon/ellipse"},
    {" Enter", "Close the drawing (or end it)"},
    {" E, right", "End the drawing open"},
    {" Backspace", "Take back the last point"},
    {" Tab, +, -", "Next shape; more or fewer sides"},
    {" Ctrl", "Held: points land freely"},
};
// Taken from the table itself, so a new row needs no change here.
const size_t kMoreHelpKeyCount = sizeof kMoreHelpKeys / sizeof kMoreHelpKeys[0];
