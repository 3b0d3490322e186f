// The program of the layer link checks: it links one whole layer with only the layers
// below it, so a call that reaches up leaves a symbol undefined and the build fails.
int main() {
  return 0;
}
