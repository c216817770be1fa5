#pragma once

#include <functional>

class AccountCalls;

// What the account pages need of the main screen that holds them: its page moves, the
// content update's timer, and the calls to the server they share.
struct AccountPages
{
    // Slides to the registration and profile page.
    std::function<void()> showForm;
    // Slides to the menu.
    std::function<void()> showMenu;
    // Switches the content update's timer; enabling a running timer changes nothing.
    std::function<void(bool enabled)> switchUpdates;
    AccountCalls *calls;
};
