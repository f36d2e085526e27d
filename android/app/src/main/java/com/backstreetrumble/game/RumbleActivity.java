package com.backstreetrumble.game;

import org.libsdl.app.SDLActivity;

/** SDL's activity running the game's native code (libmain.so, built from the repository's CMake). */
public class RumbleActivity extends SDLActivity {
    @Override
    protected String[] getLibraries() {
        return new String[] {"c++_shared", "SDL2", "main"};
    }
}
