<Resources>
  <!-- Texts of the game's option and town windows, looked up by entry index. -->
  <!-- The event log's entries by event type: @0 the month, @1 the year, @2 onwards the producer's texts (a citizen's
       name, profession and cause; a building's name; a scenario's or an achievement's title). -->
  <StringTable id="events">
    <Entry name="death0">@0, year @1: @2 the @3 starved to death.</Entry>
    <Entry name="death1">@0, year @1: @2 the @3 froze to death.</Entry>
    <Entry name="death2">@0, year @1: @2 the @3 died of old age.</Entry>
    <Entry name="death3">@0, year @1: @2 the @3 died of @4.</Entry>
    <Entry name="death4">@0, year @1: @2 the @3 died with no one left to care for them.</Entry>
    <Entry name="death5">@0, year @1: @2 the @3 was killed by a tornado.</Entry>
    <Entry name="death6">@0, year @1: @2 the @3 died in childbirth.</Entry>
    <Entry name="death7">@0, year @1: @2 the @3 died in an accident at work (@4).</Entry>
    <Entry name="birth">@0, year @1: @2 was born.</Entry>
    <Entry name="cameOfAge">@0, year @1: @2 has grown up and joined the town's workers.</Entry>
    <Entry name="becameStudent">@0, year @1: @2 has grown up and gone to school.</Entry>
    <Entry name="outbreak">@0: An outbreak of @2 has struck the town!</Entry>
    <Entry name="disease">@0, year @1: Blight has struck the @2!</Entry>
    <Entry name="trade">@0, year @1: A trading boat has docked at the trade post.</Entry>
    <Entry name="nomads">@0, year @1: Wanderers have come to town, hoping to settle.</Entry>
    <Entry name="unused15">@0, year @1.</Entry>
    <Entry name="unused16">@0, year @1.</Entry>
    <Entry name="lowFood">@0, year @1: The town is running short of food.</Entry>
    <Entry name="lowFuel">@0, year @1: The town is running short of firewood.</Entry>
    <Entry name="lowBuilding">@0, year @1: The town is running short of building materials.</Entry>
    <Entry name="lowTools">@0, year @1: The town is running short of tools.</Entry>
    <Entry name="lowClothes">@0, year @1: The town is running short of clothes.</Entry>
    <Entry name="lowHerbs">@0, year @1: The town is running short of herbs.</Entry>
    <Entry name="storageFull">@0, year @1: The storage yards are nearly full.</Entry>
    <Entry name="barnsFull">@0, year @1: The barns are nearly full.</Entry>
    <Entry name="achievement">@0, year @1: Achievement earned: @2.</Entry>
    <Entry name="scenarioMetTitled">@0, year @1: You have met the goals of "@2".</Entry>
    <Entry name="scenarioFailedTitled">@0, year @1: You have failed the goals of "@2".</Entry>
    <Entry name="scenarioMet">@0, year @1: You have met the scenario's goals.</Entry>
    <Entry name="scenarioFailed">@0, year @1: You have failed the scenario's goals.</Entry>
    <Entry name="tornado">@0, year @1: A tornado is sweeping across the land!</Entry>
    <Entry name="fire">@0, year @1: Fire! A building is burning!</Entry>
  </StringTable>

  <!-- The months' names, January first. -->
  <StringTable id="seasons">
    <Entry name="m0">January</Entry>
    <Entry name="m1">February</Entry>
    <Entry name="m2">March</Entry>
    <Entry name="m3">April</Entry>
    <Entry name="m4">May</Entry>
    <Entry name="m5">June</Entry>
    <Entry name="m6">July</Entry>
    <Entry name="m7">August</Entry>
    <Entry name="m8">September</Entry>
    <Entry name="m9">October</Entry>
    <Entry name="m10">November</Entry>
    <Entry name="m11">December</Entry>
  </StringTable>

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

  <!-- The input actions by action id, as the options window and the hot-key tips name them. -->
  <StringTable id="gameKeys">
    <Entry name="MouseLeft">Select</Entry>
    <Entry name="MouseRight">Cancel or move</Entry>
    <Entry name="MouseMiddle">Rotate camera</Entry>
    <Entry name="MouseX">Pointer left-right</Entry>
    <Entry name="MouseY">Pointer up-down</Entry>
    <Entry name="MouseDeltaX">Move left-right</Entry>
    <Entry name="MouseDeltaY">Move up-down</Entry>
    <Entry name="MouseWheel">Zoom</Entry>
    <Entry name="Cancel">Cancel</Entry>
    <Entry name="RotateLeft">Rotate camera left</Entry>
    <Entry name="RotateRight">Rotate camera right</Entry>
    <Entry name="Forward">Move camera forward</Entry>
    <Entry name="Back">Move camera back</Entry>
    <Entry name="Left">Move camera left</Entry>
    <Entry name="Right">Move camera right</Entry>
    <Entry name="ZoomIn">Zoom in</Entry>
    <Entry name="ZoomOut">Zoom out</Entry>
    <Entry name="PitchUp">Tilt camera up</Entry>
    <Entry name="PitchDown">Tilt camera down</Entry>
    <Entry name="StructureLeft">Turn building left</Entry>
    <Entry name="StructureRight">Turn building right</Entry>
    <Entry name="StructureType">Next building kind</Entry>
    <Entry name="PathMethod">Road placement method</Entry>
    <Entry name="TogglePause">Pause and resume</Entry>
    <Entry name="Toolbar0">Toolbar menu 1</Entry>
    <Entry name="Toolbar1">Toolbar menu 2</Entry>
    <Entry name="Toolbar2">Toolbar menu 3</Entry>
    <Entry name="Toolbar3">Toolbar menu 4</Entry>
    <Entry name="Toolbar4">Toolbar menu 5</Entry>
    <Entry name="Toolbar5">Toolbar menu 6</Entry>
    <Entry name="Toolbar6">Toolbar menu 7</Entry>
    <Entry name="Toolbar7">Toolbar menu 8</Entry>
    <Entry name="Toolbar8">Toolbar menu 9</Entry>
    <Entry name="ScreenshotNoUI">Screenshot without the interface</Entry>
    <Entry name="Screenshot">Screenshot</Entry>
    <Entry name="Tool0">Menu entry 1</Entry>
    <Entry name="Tool1">Menu entry 2</Entry>
    <Entry name="Tool2">Menu entry 3</Entry>
    <Entry name="Tool3">Menu entry 4</Entry>
    <Entry name="Tool4">Menu entry 5</Entry>
    <Entry name="Tool5">Menu entry 6</Entry>
    <Entry name="Tool6">Menu entry 7</Entry>
    <Entry name="Tool7">Menu entry 8</Entry>
    <Entry name="Tool8">Menu entry 9</Entry>
    <Entry name="Tool9">Menu entry 10</Entry>
    <Entry name="Camera0">Camera position 1</Entry>
    <Entry name="Camera1">Camera position 2</Entry>
    <Entry name="Camera2">Camera position 3</Entry>
    <Entry name="Camera3">Camera position 4</Entry>
    <Entry name="Camera4">Camera position 5</Entry>
  </StringTable>

  <!-- Input names: the device ("Keyboard", "Mouse") followed by the input's number, and "Unbound". -->
  <StringTable id="keyNames">
    <Entry name="Keyboard0">Esc</Entry>
    <Entry name="Keyboard1">F1</Entry>
    <Entry name="Keyboard2">F2</Entry>
    <Entry name="Keyboard3">F3</Entry>
    <Entry name="Keyboard4">F4</Entry>
    <Entry name="Keyboard5">F5</Entry>
    <Entry name="Keyboard6">F6</Entry>
    <Entry name="Keyboard7">F7</Entry>
    <Entry name="Keyboard8">F8</Entry>
    <Entry name="Keyboard9">F9</Entry>
    <Entry name="Keyboard10">F10</Entry>
    <Entry name="Keyboard11">F11</Entry>
    <Entry name="Keyboard12">F12</Entry>
    <Entry name="Keyboard13">0</Entry>
    <Entry name="Keyboard14">1</Entry>
    <Entry name="Keyboard15">2</Entry>
    <Entry name="Keyboard16">3</Entry>
    <Entry name="Keyboard17">4</Entry>
    <Entry name="Keyboard18">5</Entry>
    <Entry name="Keyboard19">6</Entry>
    <Entry name="Keyboard20">7</Entry>
    <Entry name="Keyboard21">8</Entry>
    <Entry name="Keyboard22">9</Entry>
    <Entry name="Keyboard23">A</Entry>
    <Entry name="Keyboard24">B</Entry>
    <Entry name="Keyboard25">C</Entry>
    <Entry name="Keyboard26">D</Entry>
    <Entry name="Keyboard27">E</Entry>
    <Entry name="Keyboard28">F</Entry>
    <Entry name="Keyboard29">G</Entry>
    <Entry name="Keyboard30">H</Entry>
    <Entry name="Keyboard31">I</Entry>
    <Entry name="Keyboard32">J</Entry>
    <Entry name="Keyboard33">K</Entry>
    <Entry name="Keyboard34">L</Entry>
    <Entry name="Keyboard35">M</Entry>
    <Entry name="Keyboard36">N</Entry>
    <Entry name="Keyboard37">O</Entry>
    <Entry name="Keyboard38">P</Entry>
    <Entry name="Keyboard39">Q</Entry>
    <Entry name="Keyboard40">R</Entry>
    <Entry name="Keyboard41">S</Entry>
    <Entry name="Keyboard42">T</Entry>
    <Entry name="Keyboard43">U</Entry>
    <Entry name="Keyboard44">V</Entry>
    <Entry name="Keyboard45">W</Entry>
    <Entry name="Keyboard46">X</Entry>
    <Entry name="Keyboard47">Y</Entry>
    <Entry name="Keyboard48">Z</Entry>
    <Entry name="Keyboard49">`</Entry>
    <Entry name="Keyboard50">-</Entry>
    <Entry name="Keyboard51">=</Entry>
    <Entry name="Keyboard52">Backspace</Entry>
    <Entry name="Keyboard53">Tab</Entry>
    <Entry name="Keyboard54">[</Entry>
    <Entry name="Keyboard55">]</Entry>
    <Entry name="Keyboard56">\</Entry>
    <Entry name="Keyboard57">Caps Lock</Entry>
    <Entry name="Keyboard58">;</Entry>
    <Entry name="Keyboard59">&apos;</Entry>
    <Entry name="Keyboard60">Enter</Entry>
    <Entry name="Keyboard62">Left Shift</Entry>
    <Entry name="Keyboard63">,</Entry>
    <Entry name="Keyboard64">.</Entry>
    <Entry name="Keyboard65">/</Entry>
    <Entry name="Keyboard66">Right Shift</Entry>
    <Entry name="Keyboard69">Left Ctrl</Entry>
    <Entry name="Keyboard70">Left Alt</Entry>
    <Entry name="Keyboard71">Space</Entry>
    <Entry name="Keyboard72">Right Alt</Entry>
    <Entry name="Keyboard73">Right Ctrl</Entry>
    <Entry name="Keyboard74">Print Screen</Entry>
    <Entry name="Keyboard75">Scroll Lock</Entry>
    <Entry name="Keyboard76">Pause</Entry>
    <Entry name="Keyboard77">Insert</Entry>
    <Entry name="Keyboard78">Home</Entry>
    <Entry name="Keyboard79">Page Up</Entry>
    <Entry name="Keyboard80">Delete</Entry>
    <Entry name="Keyboard81">End</Entry>
    <Entry name="Keyboard82">Page Down</Entry>
    <Entry name="Keyboard83">Up</Entry>
    <Entry name="Keyboard84">Left</Entry>
    <Entry name="Keyboard85">Down</Entry>
    <Entry name="Keyboard86">Right</Entry>
    <Entry name="Keyboard87">Num Lock</Entry>
    <Entry name="Keyboard88">Num /</Entry>
    <Entry name="Keyboard89">Num *</Entry>
    <Entry name="Keyboard90">Num -</Entry>
    <Entry name="Keyboard91">Num .</Entry>
    <Entry name="Keyboard92">Num +</Entry>
    <Entry name="Keyboard93">Num Enter</Entry>
    <Entry name="Keyboard94">Num 0</Entry>
    <Entry name="Keyboard95">Num 1</Entry>
    <Entry name="Keyboard96">Num 2</Entry>
    <Entry name="Keyboard97">Num 3</Entry>
    <Entry name="Keyboard98">Num 4</Entry>
    <Entry name="Keyboard99">Num 5</Entry>
    <Entry name="Keyboard100">Num 6</Entry>
    <Entry name="Keyboard101">Num 7</Entry>
    <Entry name="Keyboard102">Num 8</Entry>
    <Entry name="Keyboard103">Num 9</Entry>
    <Entry name="Mouse0">Mouse X</Entry>
    <Entry name="Mouse1">Mouse Y</Entry>
    <Entry name="Mouse2">Mouse left-right</Entry>
    <Entry name="Mouse3">Mouse up-down</Entry>
    <Entry name="Mouse4">Left button</Entry>
    <Entry name="Mouse5">Middle button</Entry>
    <Entry name="Mouse6">Right button</Entry>
    <Entry name="Mouse7">Mouse wheel</Entry>
    <Entry name="Unbound">Not bound</Entry>
  </StringTable>

  <!-- General labels: an unreadable save and the autosave's name. -->
  <StringTable id="globalNames">
    <Entry name="Corrupt">Unreadable save</Entry>
    <Entry name="Autosave">Autosave</Entry>
  </StringTable>
</Resources>
