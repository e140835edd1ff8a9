<Resources>
  <!-- Texts of the game's option and town windows, looked up by entry index. -->
  <StringTable id="graphYears">
    <Entry name="months12">12 months</Entry>
    <Entry name="months24">24 months</Entry>
    <Entry name="years5">5 years</Entry>
    <Entry name="years10">10 years</Entry>
    <Entry name="years25">25 years</Entry>
    <Entry name="years50">50 years</Entry>
    <Entry name="years100">100 years</Entry>
  </StringTable>

  <StringTable id="graphTypes">
    <Entry name="population">Population</Entry>
    <Entry name="wellbeing">Health, happiness, education and clothing</Entry>
    <Entry name="food">Food</Entry>
    <Entry name="wood">Wood</Entry>
    <Entry name="stone">Stone</Entry>
    <Entry name="iron">Iron</Entry>
    <Entry name="firewood">Firewood</Entry>
    <Entry name="coal">Coal</Entry>
    <Entry name="tools">Tools</Entry>
    <Entry name="herbs">Herbs</Entry>
    <Entry name="clothes">Clothes</Entry>
    <Entry name="alcohol">Alcohol</Entry>
  </StringTable>

  <StringTable id="inventoryType">
    <Entry name="storage">Storage and markets</Entry>
    <Entry name="trading">Trading posts</Entry>
    <Entry name="homes">Homes</Entry>
  </StringTable>

  <StringTable id="multiSample">
    <Entry name="off">Off</Entry>
    <Entry name="samples">Multisample</Entry>
  </StringTable>

  <StringTable id="textureFilter">
    <Entry name="bilinear">Bilinear</Entry>
    <Entry name="trilinear">Trilinear</Entry>
    <Entry name="anisotropic">Anisotropic</Entry>
  </StringTable>

  <StringTable id="autoSave">
    <Entry name="minutes1">Every minute</Entry>
    <Entry name="minutes5">Every 5 minutes</Entry>
    <Entry name="minutes10">Every 10 minutes</Entry>
    <Entry name="minutes15">Every 15 minutes</Entry>
    <Entry name="minutes20">Every 20 minutes</Entry>
    <Entry name="minutes30">Every 30 minutes</Entry>
    <Entry name="minutes45">Every 45 minutes</Entry>
    <Entry name="minutes60">Every hour</Entry>
    <Entry name="never">Never</Entry>
  </StringTable>
</Resources>
