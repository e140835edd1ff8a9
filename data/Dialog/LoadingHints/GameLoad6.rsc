<Resources>
  <!-- The hints of the game's loading screen "Dialog/Loading.rsc:gameLoad6": its text element "descText" shows the
       first line while the game loads, and another hint every two seconds while a new world is built. -->
  <StringTable id="hints">
    <Entry name="first">Gathering herbs...</Entry>
    <Entry name="hint1">An herbalist keeps the town healthy; sick settlers do not work.</Entry>
    <Entry name="hint2">Herbs grow wild in the woods; a gatherer's hut near them fills the store.</Entry>
  </StringTable>

  <TextDescription id="descText" font="Font/Body.rsc" stringTable=":hints" textName="first" wrap="true"
      wrapWidth="600" lineAlignment="Center" alignment="BottomCenter" paddingBottom="120"/>
</Resources>
