// The two one-off scenes around the main scene: its fixed frame in both pages with the main
// palette and the state of its layers, and the end picture that fades out with the music.
#pragma once

void SetupMainScene();
void ShowEndPicture();
