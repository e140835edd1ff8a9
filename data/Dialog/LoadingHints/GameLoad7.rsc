<Resources>
  <!-- The hints of the game's loading screen "Dialog/Loading.rsc:gameLoad7": its text element "descText" shows the
       first line while the game loads, and another hint every two seconds while a new world is built. -->
  <StringTable id="hints">
    <Entry name="first">Raising the market hall...</Entry>
    <Entry name="hint1">A market lets families fetch food and goods close to home.</Entry>
    <Entry name="hint2">Vendors carry goods from the stockpiles to the market by themselves.</Entry>
  </StringTable>

  <TextDescription id="descText" font="Font/Body.rsc" stringTable=":hints" textName="first" wrap="true"
      wrapWidth="600" lineAlignment="Center" alignment="BottomCenter" paddingBottom="120"/>
</Resources>
