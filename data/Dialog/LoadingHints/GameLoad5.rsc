<Resources>
  <!-- The hints of the game's loading screen "Dialog/Loading.rsc:gameLoad5": its text element "descText" shows the
       first line while the game loads, and another hint every two seconds while a new world is built. -->
  <StringTable id="hints">
    <Entry name="first">Mending the tools...</Entry>
    <Entry name="hint1">A blacksmith turns iron and logs into tools; without tools, new workers stand idle.</Entry>
    <Entry name="hint2">Keep a few tools in store for the families that arrive next spring.</Entry>
  </StringTable>

  <TextDescription id="descText" font="Font/Body.rsc" stringTable=":hints" textName="first" wrap="true"
      wrapWidth="600" lineAlignment="Center" alignment="BottomCenter" paddingBottom="120"/>
</Resources>
