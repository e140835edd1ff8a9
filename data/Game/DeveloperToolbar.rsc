<Resources>
  <!-- The root toolbar of a game started with "/developer": the game's own entries (Game/Toolbar.rsc), then the
       developer category, whose bar opens and closes the three developer panels. Each panel is the window of a type
       of no entity, only a window, like the help window: its ToolbarDescription gives the entry's icon and the
       frame's title, its UIDescription the panel's dialog. -->
  <StringTable id="texts">
    <Entry name="developer">Developer</Entry>
    <Entry name="Debug">Debug</Entry>
    <Entry name="DebugTip">Debug: goods, citizens, disasters, rules, lighting and weather of the running game.</Entry>
    <Entry name="Capture">Sprite capture</Entry>
    <Entry name="CaptureTip">Sprite capture: record the interface drawn inside a dragged rectangle.</Entry>
    <Entry name="Noise">Noise</Entry>
    <Entry name="NoiseTip">Noise: preview the value noise of typed-in parameters.</Entry>
  </StringTable>

  <Toolbar>
    <Entry path="Game/Toolbar.rsc:homes"/>
    <Entry path="Game/Toolbar.rsc:food"/>
    <Entry path="Game/Toolbar.rsc:industry"/>
    <Entry path="Game/Toolbar.rsc:town"/>
    <Entry path="Game/Toolbar.rsc:life"/>
    <Entry path="Game/Toolbar.rsc:bookmarks"/>
    <Entry path="Game/Toolbar.rsc:menu"/>
    <Entry path="Game/Toolbar.rsc:slower"/>
    <Entry path="Game/Toolbar.rsc:speed"/>
    <Entry path="Game/Toolbar.rsc:faster"/>
    <Entry path="Game/Toolbar.rsc:pause"/>
    <Entry path="Game/Toolbar.rsc:resume"/>
    <Entry path="Game/Toolbar.rsc:map"/>
    <Entry path="Game/Toolbar.rsc:help"/>
    <Entry path=":developer"/>
  </Toolbar>

  <Toolbar id="developer" entryKind="SubToolbar" keyId="0xFFFFFFFF" textTable=":texts"
           iconSheet="Game/Icons/Icons.rsc:toolbarSheet" textKey="developer" iconName="Menu">
    <Entry path=":debug"/>
    <Entry path=":capture"/>
    <Entry path=":noise"/>
  </Toolbar>
  <Toolbar id="debug" entryKind="DescriptionWindow" keyId="0xFFFFFFFF" targetDescription=":debugWindow"/>
  <Toolbar id="capture" entryKind="DescriptionWindow" keyId="0xFFFFFFFF" targetDescription=":captureWindow"/>
  <Toolbar id="noise" entryKind="DescriptionWindow" keyId="0xFFFFFFFF" targetDescription=":noiseWindow"/>

  <ToolbarDescription id="debugToolbar" iconSheet="Game/Icons/Icons.rsc:toolbarSheet" iconName="Prioritize"
                      textTable=":texts" nameKey="Debug" tooltipKey="DebugTip"/>
  <UIDescription id="debugPanel" panelDialog="Dialog/DebugPanel.rsc"/>
  <ComponentDescription id="debugWindow">
    <Description path=":debugToolbar"/>
    <Description path=":debugPanel"/>
  </ComponentDescription>

  <ToolbarDescription id="captureToolbar" iconSheet="Game/Icons/Icons.rsc:toolbarSheet" iconName="Bookmark"
                      textTable=":texts" nameKey="Capture" tooltipKey="CaptureTip"/>
  <UIDescription id="capturePanel" panelDialog="Dialog/CapturePanel.rsc"/>
  <ComponentDescription id="captureWindow">
    <Description path=":captureToolbar"/>
    <Description path=":capturePanel"/>
  </ComponentDescription>

  <ToolbarDescription id="noiseToolbar" iconSheet="Game/Icons/Icons.rsc:toolbarSheet" iconName="Clear"
                      textTable=":texts" nameKey="Noise" tooltipKey="NoiseTip"/>
  <UIDescription id="noisePanel" panelDialog="Dialog/NoisePanel.rsc"/>
  <ComponentDescription id="noiseWindow">
    <Description path=":noiseToolbar"/>
    <Description path=":noisePanel"/>
  </ComponentDescription>
</Resources>
