<ExternalList>
  <!-- The climates the menus offer; none are made yet. -->
</ExternalList>
