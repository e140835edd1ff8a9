<Font face="Tahoma" height="13" weight="Regular" characterSet="Font/CharacterSet.rsc"
      material="Material/UI/UIMaterial.rsc">
  <!-- The text of the interface: the sans-serif face Wine ships, drawn by the data builder. -->
</Font>
