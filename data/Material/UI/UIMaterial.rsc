<Material type="0">
  <!-- The interface's blended sprites: texture "diffuse" tinted by the vertex colour, mixed by its alpha. -->
  <Pass vertexLayout="Material/UI/Sprite.rsc:layout" vertexProgram="Material/UI/Sprite.rsc:vertex"
        pixelProgram="Material/UI/Sprite.rsc:pixel" renderState="Material/UI/Sprite.rsc:blended"/>
</Material>
