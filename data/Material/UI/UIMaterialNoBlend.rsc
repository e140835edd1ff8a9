<Material type="0">
  <!-- The interface's opaque sprites: texture "diffuse" tinted by the vertex colour, written as it is. -->
  <Pass vertexLayout="Material/UI/Sprite.rsc:layout" vertexProgram="Material/UI/Sprite.rsc:vertex"
        pixelProgram="Material/UI/Sprite.rsc:pixel" renderState="Material/UI/Sprite.rsc:opaque"/>
</Material>
