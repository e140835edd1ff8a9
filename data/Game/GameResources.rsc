<ExternalList>
  <!-- What a running game finds here by path: the disease list, the help topics, the professions, the save
       indicator's material, the sky's dome, the music list and the environment (weathers and months' light), the
       event log's texts and month names, the name lists; and what the start conditions link to (links load nothing): the entity kinds of the start and its goods, of
       nature, of the world's sounds and of the animals (the deer, its herd and population, the cow). -->
  <Resource path="Game/Disease/Diseases.rsc"/>
  <Resource path="Game/Help/HelpTopics.rsc"/>
  <Resource path="Game/Profession/Profession.rsc"/>
  <Resource path="Material/UI/UIMaterialNoBlend.rsc"/>
  <Resource path="Models/Sky/SkyMesh.rsc"/>
  <Resource path="Game/MusicTracks.rsc"/>
  <Resource path="Environment/Environment.rsc"/>
  <Resource path="Dialog/StringTable.rsc:events"/>
  <Resource path="Dialog/StringTable.rsc:seasons"/>
  <Resource path="Game/Names/Female.ndb"/>
  <Resource path="Game/Names/Male.ndb"/>
  <Resource path="Game/Names/Cities.ndb"/>
  <Resource path="Game/Citizen/Citizen.rsc"/>
  <Resource path="Game/Building/StorageYard.rsc"/>
  <Resource path="Game/Goods/Goods.rsc:logs"/>
  <Resource path="Game/Goods/Goods.rsc:stone"/>
  <Resource path="Game/Goods/Goods.rsc:iron"/>
  <Resource path="Game/Goods/Goods.rsc:tools"/>
  <Resource path="Game/Goods/Goods.rsc:wheat"/>
  <Resource path="Game/Goods/Goods.rsc:vegetables"/>
  <Resource path="Game/Goods/Goods.rsc:fruit"/>
  <Resource path="Game/Goods/Goods.rsc:firewood"/>
  <Resource path="Game/Goods/Goods.rsc:clothes"/>
  <Resource path="Game/Nature/Broadleaf.rsc"/>
  <Resource path="Game/Nature/Conifer.rsc"/>
  <Resource path="Game/Nature/Bush.rsc"/>
  <Resource path="Game/Nature/Stone.rsc"/>
  <Resource path="Game/Building/CropField.rsc"/>
  <Resource path="Game/Nature/Crop.rsc"/>
  <Resource path="Environment/Sounds.rsc:river"/>
  <Resource path="Environment/Sounds.rsc:landscape"/>
  <Resource path="Environment/Sounds.rsc:birds"/>
  <Resource path="Game/Animals/Deer.rsc"/>
  <Resource path="Game/Animals/DeerHerd.rsc"/>
  <Resource path="Game/Animals/DeerPopulation.rsc"/>
  <Resource path="Game/Animals/Cow.rsc"/>
  <!-- The immigration building and its nomads, whose entities a saved game names. -->
  <Resource path="Game/Building/TownHall.rsc"/>
  <Resource path="Game/Citizen/Nomad.rsc"/>
  <!-- The gatherers' buildings. -->
  <Resource path="Game/Building/Forester.rsc"/>
  <Resource path="Game/Building/HuntingLodge.rsc"/>
  <Resource path="Game/Building/FishingDock.rsc"/>
  <!-- The town's services and the herb. -->
  <Resource path="Game/Building/School.rsc"/>
  <Resource path="Game/Building/Hospital.rsc"/>
  <Resource path="Game/Building/Chapel.rsc"/>
  <Resource path="Game/Building/Healer.rsc"/>
  <Resource path="Game/Building/Herbalist.rsc"/>
  <Resource path="Game/Building/Tavern.rsc"/>
  <Resource path="Game/Building/Garden.rsc"/>
  <Resource path="Game/Building/Pillory.rsc"/>
  <Resource path="Game/Nature/Herb.rsc"/>
  <Resource path="Game/Building/Pasture.rsc"/>
  <!-- The market. -->
  <Resource path="Game/Building/Market.rsc"/>
  <!-- The orchard and its fruit tree. -->
  <Resource path="Game/Building/Orchard.rsc"/>
  <Resource path="Game/Nature/FruitTree.rsc"/>
  <!-- The developer's toolbar and its panels' window types (a game started with "/developer"). -->
  <Resource path="Game/DeveloperToolbar.rsc"/>
</ExternalList>
