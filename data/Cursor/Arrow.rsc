<ImageBuffer picture="Arrow.png" usage="Static" format="A8R8G8B8" filter="Nearest"
             addressU="Clamp" addressV="Clamp" addressW="Clamp">
  <!-- The mouse cursor "Arrow": 32 x 32 pixels drawn by tools/cursor-pictures/DrawCursors.py. -->
</ImageBuffer>
