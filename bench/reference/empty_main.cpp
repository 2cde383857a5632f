// The start-up reference: does nothing, linked to the app's shared libraries,
// so its run is what loading and relocating them costs.
int main() { return 0; }
