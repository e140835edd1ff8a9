<Font face="Tahoma" height="18" weight="Bold" characterSet="Font/CharacterSet.rsc"
      material="Material/UI/UIMaterial.rsc">
  <!-- Titles and headings: the bold cut of the sans-serif face Wine ships, drawn by the data builder. -->
</Font>
