#pragma once

#include <array>
#include <cstdint>

#include "framework/Canvas.h"
#include "framework/RadioButton.h"
#include "framework/SingleInstance.h"
#include "framework/Window.h"

class Graphics;
class PushButton;
class QGroupBox;

// The settings window: the guide kind, each guide's colour and the screen the guides run on.
// Until OK the choices live only in its controls; a colour is stored as soon as it is picked.
//
// One index stands for one guide kind in every array: 0 shade, 1 underline, 2 rectangle. Each
// control array shares its name with its element class; `class X` names the class where the
// array's name hides it.
class PrefWin : public Window, public SingleInstance<PrefWin> {
public:
    class GuideTypeRadio : public RadioButton {
    public:
        GuideTypeRadio(int32_t index, QWidget* parent);
    };
    class ColorCanvas : public Canvas {
    public:
        ColorCanvas(int32_t index, QWidget* parent);
    };
    class ScreenRadioButton : public RadioButton {
    public:
        ScreenRadioButton(int32_t index, QWidget* parent);
    };

protected:
    void Layout() override;
    void CreateControls() override;
    void Event_Open() override;

private:
    void CreateControls0();
    void ColorCanvas_Paint(int32_t index, Graphics& g);
    bool ColorCanvas_MouseDown(int32_t index, int x, int y);
    void ColorCanvas_MouseUp(int32_t index, int x, int y);
    void ColorCanvas_Open(int32_t index);
    void QuitButton_Action();
    void OKButton_Action();
    void CheckScreenCountMethod();

    QGroupBox* GroupBox1 = nullptr;
    std::array<class GuideTypeRadio*, 3> GuideTypeRadio{};
    std::array<class ColorCanvas*, 3> ColorCanvas{};
    PushButton* QuitButton = nullptr;
    PushButton* OKButton = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    std::array<class ScreenRadioButton*, 2> ScreenRadioButton{};
};
