#pragma once
// What the keys mean to the menus: the arrows (a gamepad's d-pad) move, Return, Space and Z (a gamepad's A)
// choose, Escape and X (a gamepad's B) go back. Every other key means nothing there.

enum class MenuKey { kNone, kUp, kDown, kLeft, kRight, kChoose, kBack };

MenuKey MenuKeyOf(int key);
