#pragma once

// What the account pages need of the main screen that holds them: its page moves and
// the content update's timer.
class AccountPages
{
public:
    // Slides to the registration and profile page.
    virtual void goToCadastro() = 0;
    // Slides to the menu.
    virtual void goToMenu() = 0;
    // Switches the content update's timer; enabling a running timer changes nothing.
    virtual void enableUpdates(bool enabled) = 0;

protected:
    ~AccountPages() = default;
};
