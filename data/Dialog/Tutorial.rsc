<Resources>
  <!-- The tutorial window: the scenario window of Dialog/Scenario.rsc listing the tutorials, under a title of its
       own. -->
  <StringTable id="texts">
    <Entry name="title">Tutorials</Entry>
  </StringTable>

  <Dialog root="Dialog/Scenario.rsc:scenarioRoot">
    <Override name="titleText">
      <TextDescription font="Font/Heading.rsc" stringTable=":texts" textName="title" alignment="TopCenter"
          paddingTop="16"/>
    </Override>
    <Template description="Dialog/Scenario.rsc:row"/>
  </Dialog>
</Resources>
