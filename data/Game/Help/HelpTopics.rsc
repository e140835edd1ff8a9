<Resources>
  <!-- The help topics of a game, in the order the help window lists them. Each is a string table of three entries:
       the name other pages link to, the title in the list, and the page (document-text markup; "^abNAME" starts a
       link to the topic NAME, "^ae" ends it). -->
  <ExternalList>
    <Resource path=":firstSteps"/>
    <Resource path=":building"/>
    <Resource path=":roads"/>
    <Resource path=":food"/>
    <Resource path=":seasons"/>
  </ExternalList>

  <StringTable id="firstSteps">
    <Entry name="link">firstSteps</Entry>
    <Entry name="title">First steps</Entry>
    <Entry name="page">^f1^c1 First steps ^f0^c0 ^p Your settlers arrive with a cart of supplies and little else. Give
      them a roof before the first winter: ^abbuilding houses and work places ^ae come first, joined by ^abroads
      roads ^ae so that everyone gets where they need to be. ^p Keep an eye on ^abfood food ^ae from the very start,
      and plan for the ^abseasons turning of the seasons ^ae.</Entry>
  </StringTable>

  <StringTable id="building">
    <Entry name="link">building</Entry>
    <Entry name="title">Building</Entry>
    <Entry name="page">^f1^c1 Building ^f0^c0 ^p Choose a building on the toolbar, turn it with the rotate keys and
      click to lay out its site. Builders carry the materials there from storage and put it up piece by piece; a
      site far from the storage yard takes longer. ^p A building without a ^abroads road ^ae nearby is slow to reach.
      Back to the ^abfirstSteps first steps ^ae.</Entry>
  </StringTable>

  <StringTable id="roads">
    <Entry name="link">roads</Entry>
    <Entry name="title">Roads</Entry>
    <Entry name="page">^f1^c1 Roads ^f0^c0 ^p Citizens walk faster on roads, and a well laid road network shortens
      every trip between homes, work places and storage. Drag with the road tool to lay a road; the path method key
      switches between the ways it bends. ^p Roads cost nothing but time: see ^abbuilding building ^ae.</Entry>
  </StringTable>

  <StringTable id="food">
    <Entry name="link">food</Entry>
    <Entry name="title">Food</Entry>
    <Entry name="page">^f1^c1 Food ^f0^c0 ^p Every citizen eats. Gatherers, hunters and fishers bring in food all
      year; fields and orchards give more but only harvest once a year. A varied diet keeps the town healthy and
      happy. ^p Store enough to last through the winter: see ^abseasons the seasons ^ae.</Entry>
  </StringTable>

  <StringTable id="seasons">
    <Entry name="link">seasons</Entry>
    <Entry name="title">Seasons</Entry>
    <Entry name="page">^f1^c1 Seasons ^f0^c0 ^p Crops are planted in spring and brought in at the end of summer. In
      winter nothing grows, and homes burn firewood to stay warm. ^p Plan your ^abfood food ^ae and firewood ahead,
      and use the quiet months for ^abbuilding building ^ae.</Entry>
  </StringTable>
</Resources>
