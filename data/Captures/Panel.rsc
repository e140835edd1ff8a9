<SpriteCapture id="resource" width="0" height="0">
</SpriteCapture>
